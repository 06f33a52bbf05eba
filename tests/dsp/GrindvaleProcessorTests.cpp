/*
 * Tests the Grindvale pedal processor through PedalHarness: its control counts, the oversampling
 * factor and crossfade length it picks for each sample rate, the warm-up that prepareAudio runs,
 * which knob groups fade which filter pair, the Level ramp, output that does not depend on block
 * lengths, the cabinet's kept state, reconfiguration when the rate changes without a new prepare,
 * and finite output on extreme input. Rig owns a pedal and a harness bound to it, prepares at
 * construction, and exposes the harness's knobs, buttons and sample rate by reference. A test can
 * therefore change settings between runs.
 */
#include "CabinetFilter.h"
#include "DspTestSupport.h"
#include "GrindvaleProcessor.h"
#include "PedalHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace stompvault;

using namespace dsptest;

namespace
{
// Every knob at mid travel: the default for Rig and for the warm-up test.
constexpr float defaultKnobs[5] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

// Counts the blocks the pedal runs through itself.
class CountingPedal : public GrindvaleProcessor
{
public:
    // Every call that reaches this override is counted, including the warm-up blocks that
    // prepareAudio runs through the pedal itself, which is what the warm-up test counts.
    void processAudio(float* samples, double sampleRate, int numSamples, bool highQuality, const bool* buttons,
                      const float* sliders, float** scratch) override
    {
        ++blocks;
        GrindvaleProcessor::processAudio(samples, sampleRate, numSamples, highQuality, buttons, sliders, scratch);
    }
    int blocks = 0;
};

// A pedal in the shared harness, prepared at construction.
struct Rig
{
    // Knobs and the cab switch are copied in before prepare, so preparation designs the filters
    // for these settings; knobs must hold at least numKnobs values.
    Rig(double rate, int block, const float* knobs = defaultKnobs, bool cab = false) : harness(pedal, rate, block)
    {
        std::copy(knobs, knobs + DistortionPedal::numKnobs, harness.knobs);
        harness.buttons[DistortionPedal::cabSimSwitch] = cab;
        harness.prepare();
    }

    // One block, in place, at the harness's current sample rate, knobs and buttons.
    void run(float* samples, int n) { harness.process(samples, n); }

    // Runs x in consecutive blocks of the given lengths (cycled) and returns the output.
    std::vector<float> runInBlocks(std::vector<float> x, const std::vector<int>& lengths)
    {
        // x is taken by value, so the caller's input stays untouched while the harness processes
        // it in place, cycling through the lengths.
        harness.run(x, lengths);
        return x;
    }

    // The pedal is declared before the harness, so it is constructed first and the harness is
    // built on a finished object.
    GrindvaleProcessor pedal;
    PedalHarness harness;
    // These refer into the harness. Writing sampleRate makes later runs use the new rate without
    // preparing again, which the reconfiguration tests rely on.
    double& sampleRate = harness.sampleRate;
    float* const sliders = harness.knobs;
    bool* const buttons = harness.buttons;
};

std::vector<float> testSignal(int n, double rate)
{
    // 220 Hz at 0.3 plus 3100 Hz at 0.1, so the peak is at most 0.4, with both low and high
    // content for the filters to act on.
    std::vector<float> x = sine(n, 220.0, rate, 0.3);
    const std::vector<float> high = sine(n, 3100.0, rate, 0.1);
    for (int i = 0; i < n; ++i)
        x[i] += high[i];
    return x;
}

// Largest absolute sample difference from index `from` to the end of a. b must be at least as long
// as a. Skipping the start leaves out the samples where histories still differ.
double peakDifference(const std::vector<float>& a, const std::vector<float>& b, size_t from)
{
    double worst = 0.0;
    for (size_t i = from; i < a.size(); ++i)
        worst = std::max(worst, std::fabs(double(a[i]) - double(b[i])));
    return worst;
}
} // namespace

TEST(GrindvaleProcessor, ControlCounts)
{
    GrindvaleProcessor pedal;
    EXPECT_EQ(pedal.getNumSliders(), 5);
    EXPECT_EQ(pedal.getNumButtons(), 1);
}

TEST(GrindvaleProcessor, OversamplingFactorPerRate)
{
    struct Case
    {
        double rate;
        bool highQuality;
        int factor;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected factors fit the largest factor up to 12 whose oversampled rate stays at or
    // below 576 kHz. 48000×12 = 576000. 50001 gets 11, since 12×50001 exceeds the bound. 384000
    // and 768000 get 1. Low quality halves the bound (48000 → 6, 96000 → 3), and zero, NaN,
    // negative or vanishingly small rates get 1.
    const Case cases[] = {{44100, true, 12}, {48000, true, 12}, {88200, true, 6},  {96000, true, 6},
                          {176400, true, 3}, {192000, true, 3}, {384000, true, 1}, {768000, true, 1},
                          {22050, true, 12}, {48000, false, 6}, {96000, false, 3}, {0.0, true, 1},
                          {nan, true, 1},    {-48000, true, 1}, {1e-300, true, 1}, {50001, true, 11}};
    GrindvaleProcessor pedal;
    for (const Case& c : cases)
        EXPECT_EQ(pedal.getOversamplingFactor(c.rate, c.highQuality), c.factor) << c.rate << " " << c.highQuality;
}

TEST(GrindvaleProcessor, WarmUpRunsHalfASecondOfBlocks)
{
    struct Case
    {
        double rate;
        int block;
        int count;
    };
    // The counts are the whole blocks in half a second, at least one. 44100×0.5/512 = 43.07 gives
    // 43, 96000×0.5/1024 = 46.9 gives 46, and a 30000-sample block still runs once.
    const Case cases[] = {{44100, 512, 43}, {48000, 480, 50}, {96000, 1024, 46}, {48000, 24000, 1}, {48000, 30000, 1}};
    for (const Case& c : cases)
    {
        PedalScratch scratch(c.block);
        CountingPedal pedal;
        const bool buttons[1] = {false};
        pedal.prepareAudio(c.rate, c.block, true, buttons, defaultKnobs, scratch.pointers);
        EXPECT_EQ(pedal.blocks, c.count) << c.rate << " / " << c.block;
        // The warm-up must leave neither pair in the middle of a fade.
        EXPECT_FALSE(pedal.getGainFade().fading);
        EXPECT_FALSE(pedal.getToneFade().fading);
    }
}

TEST(GrindvaleProcessor, CrossfadeLengthPerRate)
{
    struct Case
    {
        double rate;
        int length;
    };
    // The lengths go 8000 at 22.05, 44.1 and 48 kHz, 16000 at 88.2 kHz, 24000 at 132.3 kHz and
    // 32000 at 192 kHz.
    for (const Case& c : {Case{44100, 8000}, Case{48000, 8000}, Case{88200, 16000}, Case{132300, 24000},
                          Case{192000, 32000}, Case{22050, 8000}})
    {
        Rig rig(c.rate, 64);
        EXPECT_EQ(rig.pedal.getCrossfadeLength(), c.length) << c.rate;
        // The step is compared exactly, so it must be computed as the float reciprocal of the
        // length.
        EXPECT_EQ(rig.pedal.getCrossfadeStep(), 1.0f / static_cast<float>(c.length)) << c.rate;
        EXPECT_EQ(rig.pedal.getDesignedOversamplingFactor(), rig.pedal.getOversamplingFactor(c.rate, true));
    }
}

TEST(GrindvaleProcessor, EachKnobGroupFadesItsOwnPair)
{
    Rig rig(48000, 512);
    std::vector<float> x = testSignal(512, 48000);

    // Only the Gain pair starts fading. Each 512-sample block advances it, so after 16 blocks the
    // position would reach 8192 ≥ 8000 and the fade ends with filter 1 live.
    rig.sliders[0] = 1.0f; // Gain
    rig.run(x.data(), 512);
    EXPECT_TRUE(rig.pedal.getGainFade().fading);
    EXPECT_FALSE(rig.pedal.getToneFade().fading);
    for (int b = 2; b <= 16; ++b)
        rig.run(x.data(), 512);
    EXPECT_FALSE(rig.pedal.getGainFade().fading);
    EXPECT_EQ(rig.pedal.getGainFade().activeIndex, 1);
    EXPECT_EQ(rig.pedal.getCurrentSliders()[0], 1.0f);

    // Treble belongs to the tone group. Its pending values record all of knobs 1 to 3, so the
    // unchanged Bass 0.5 shows up too.
    rig.sliders[3] = 0.9f; // Treble
    rig.run(x.data(), 512);
    EXPECT_TRUE(rig.pedal.getToneFade().fading);
    EXPECT_FALSE(rig.pedal.getGainFade().fading);
    EXPECT_EQ(rig.pedal.getPendingSliders()[1], 0.5f);
    EXPECT_EQ(rig.pedal.getPendingSliders()[3], 0.9f);

    // Level has no filter pair: its new value becomes current within this one block.
    rig.sliders[4] = 0.8f; // Level: a one-block ramp, no fade of its own
    rig.run(x.data(), 512);
    EXPECT_EQ(rig.pedal.getCurrentSliders()[4], 0.8f);
}

TEST(LevelStage, RampsOverOneBlockThenHolds)
{
    // g is the Level curve. Its coefficients sum to 1, so g(1) = 0.65, and g(0.5) = 0.65×0.21975 ≈
    // 0.1428.
    const auto g = [](double v) { return 0.65 * (1.0868 * v * v * v - 0.5092 * v * v + 0.4224 * v); };
    const int n = 100;
    float current = 0.5f;
    KitBuffer ramp(n);

    std::vector<float> x(n, 1.0f);
    // The gain ramps from g(current) to g(target) in n equal steps: sample i gets g(0.5) + i(0.65
    // − g(0.5))/100, so the last sample is only 99/100 of the way. current jumps to the target at
    // once.
    applyLevel(x.data(), n, 1.0f, current, ramp.data);
    EXPECT_EQ(current, 1.0f);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(x[i], g(0.5) + i * (0.65 - g(0.5)) / n, 2e-6) << i;
    EXPECT_LT(x[n - 1], 0.65f); // one step short of the new gain

    std::vector<float> y(n, 1.0f);
    // With current already at the target, the gain holds at 0.65 for the whole block.
    applyLevel(y.data(), n, 1.0f, current, ramp.data);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(y[i], 0.65, 1e-6) << i;

    std::vector<float> z(n, -2.0f);
    float atHalf = 0.5f;
    // Current equal to the target from the start gives a flat gain of g(0.5), for negative input
    // as well.
    applyLevel(z.data(), n, 0.5f, atHalf, ramp.data);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(z[i], -2.0 * g(0.5), 2e-6) << i;
}

TEST(GrindvaleProcessor, OutputDoesNotDependOnBlockLengths)
{
    const std::vector<float> x = testSignal(6000, 48000);
    // Both have the cab switched on so the cabinet is covered. The split run cycles lengths from 1
    // to 512, none past the 512 it was prepared for, and its output must match bit for bit.
    Rig whole(48000, 512, defaultKnobs, true), split(48000, 512, defaultKnobs, true);
    const std::vector<float> expected = whole.runInBlocks(x, {512});
    const std::vector<float> y = split.runInBlocks(x, {1, 7, 100, 512, 33, 300, 64});
    EXPECT_EQ(y, expected);
}

TEST(GrindvaleProcessor, CabinetKeepsItsHistoryWhileSwitchedOff)
{
    // The cabinet is the last stage: the output with the switch toggling must be the output without
    // it, run through a cabinet that only sees the blocks in which the switch was on.
    const int n = 256;
    const std::vector<float> x = testSignal(n * 12, 48000);
    Rig toggled(48000, n), plain(48000, n);
    // The cabinet is designed at the same rate, with low-pass setting 0.5. It runs only in blocks
    // where the switch is on, so its state stands still in off blocks, and the pedal's cabinet
    // must do the same.
    CabinetFilter reference;
    designCabinetHighPass(reference, 48000);
    designCabinetLowPass(reference, 48000, 0.5f);

    const bool pattern[12] = {true, true, false, false, true, false, true, true, true, false, false, true};
    for (int b = 0; b < 12; ++b)
    {
        // a goes to the toggled pedal and c to the plain one, both copied from the same slice
        // before either is processed.
        std::vector<float> a(x.begin() + b * n, x.begin() + (b + 1) * n), c = a;
        toggled.buttons[0] = pattern[b];
        toggled.run(a.data(), n);
        plain.run(c.data(), n);
        if (pattern[b])
        {
            reference.highPass->processInPlace(c.data(), n);
            reference.lowPass->processInPlace(c.data(), n);
        }
        ASSERT_EQ(a, c) << "block " << b;
    }
}

TEST(GrindvaleProcessor, PartialReconfigurationKeepsTheLiveFilter)
{
    // After a finished Gain fade the live filter is filter 1. A change of the oversampling factor
    // inside processing must keep it: the pedal then sounds like one prepared with the new Gain.
    const int n = 512;
    float startKnobs[5] = {0.0f, 0.5f, 0.5f, 0.5f, 0.5f};
    float endKnobs[5] = {1.0f, 0.5f, 0.5f, 0.5f, 0.5f};
    // moved is prepared at Gain 0 and then faded to 1; direct is prepared at Gain 1 from the
    // start.
    Rig moved(48000, n, startKnobs), direct(48000, n, endKnobs);

    std::vector<float> x = testSignal(n, 48000);
    moved.sliders[0] = 1.0f;
    // 16 blocks of 512 make 8192 samples, past the 8000-sample fade at 48 kHz, so the fade
    // completes with filter 1 live.
    for (int b = 0; b < 16; ++b)
    {
        std::vector<float> y = x;
        moved.run(y.data(), n);
    }
    ASSERT_EQ(moved.pedal.getGainFade().activeIndex, 1);

    // Now the host runs at 96 kHz without preparing again: factor 12 -> 6.
    moved.sampleRate = direct.sampleRate = 96000;
    // One second at 96 kHz. The comparison starts at sample 48000, half a second in, by which
    // point the differing histories must have decayed below 1e-4.
    const std::vector<float> input = testSignal(96000, 96000);
    const std::vector<float> a = moved.runInBlocks(input, {n});
    const std::vector<float> b = direct.runInBlocks(input, {n});
    EXPECT_EQ(moved.pedal.getDesignedOversamplingFactor(), 6);
    EXPECT_EQ(moved.pedal.getGainFade().activeIndex, 1);
    EXPECT_FALSE(moved.pedal.getGainFade().fading);
    EXPECT_EQ(moved.pedal.getCurrentSliders()[0], 1.0f);
    // Histories differ at first and die away; the designs are the same.
    EXPECT_LT(peakDifference(a, b, 48000), 1e-4);
}

TEST(GrindvaleProcessor, PartialReconfigurationCancelsARunningFade)
{
    Rig rig(48000, 512);
    std::vector<float> x = testSignal(512, 48000);
    rig.sliders[0] = 0.9f;
    // Five blocks leave the fade at 2560 of 8000 samples.
    for (int b = 0; b < 5; ++b)
        rig.run(x.data(), 512);
    ASSERT_EQ(rig.pedal.getGainFade().position, 2560);

    // The running fade is cancelled, so filter 0 stays live. It restarts in this block and ends at
    // 512 of the 16000 samples used at 96 kHz, and current keeps 0.5 because the new value stays
    // pending until a fade ends.
    rig.sampleRate = 96000; // the fade restarts from the live filter, towards the same knob value
    rig.run(x.data(), 512);
    EXPECT_EQ(rig.pedal.getGainFade().activeIndex, 0);
    EXPECT_TRUE(rig.pedal.getGainFade().fading);
    EXPECT_EQ(rig.pedal.getGainFade().position, 512);
    EXPECT_EQ(rig.pedal.getCrossfadeLength(), 16000);
    EXPECT_EQ(rig.pedal.getCurrentSliders()[0], 0.5f);
}

TEST(GrindvaleProcessor, HugeAndSilentInputsGiveFiniteOutput)
{
    float fullGain[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    Rig rig(44100, 256, fullGain, true);
    // Samples alternate between +FLT_MAX, −FLT_MAX and 0 at full settings with the cabinet on. The
    // 200 silent blocks that follow show whether any non-finite state carries over.
    const float big = std::numeric_limits<float>::max();
    std::vector<float> x(256);
    for (int i = 0; i < 256; ++i)
        x[i] = (i % 3 == 0) ? big : (i % 3 == 1 ? -big : 0.0f);
    rig.run(x.data(), 256);
    std::vector<float> silence(256, 0.0f);
    for (int b = 0; b < 200; ++b)
    {
        rig.run(silence.data(), 256);
        for (float v : silence)
            ASSERT_TRUE(std::isfinite(v));
        // Refilled with zeros because each run overwrote the buffer in place.
        std::fill(silence.begin(), silence.end(), 0.0f);
    }
    for (float v : x)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(GrindvaleProcessor, GainRaisesTheOutputLevel)
{
    // A sanity check of the whole chain: a quiet sine comes out louder at full Gain, and every
    // output sample stays finite and bounded.
    const std::vector<float> x = sine(48000, 440.0, 48000, 0.05);
    // RMS over the second half only, so settling at the start does not count.
    auto rms = [](const std::vector<float>& y)
    {
        double sum = 0.0;
        for (size_t i = y.size() / 2; i < y.size(); ++i)
            sum += double(y[i]) * y[i];
        return std::sqrt(sum / (y.size() / 2));
    };
    // Only Gain differs; Level is at full in both.
    float low[5] = {0.0f, 0.5f, 0.5f, 0.5f, 1.0f}, high[5] = {1.0f, 0.5f, 0.5f, 0.5f, 1.0f};
    Rig quiet(48000, 512, low), loud(48000, 512, high);
    const std::vector<float> a = quiet.runInBlocks(x, {512});
    const std::vector<float> b = loud.runInBlocks(x, {512});
    EXPECT_GT(rms(b), 2.0 * rms(a));
    for (float v : b)
        ASSERT_LT(std::fabs(v), 20.0f);
}
