// The Ironsway pedal as the shell drives it: its clipping stages, the whole chain against a
// per-sample reference of the circuit, rest behaviour (silence, DC), the gain fade, partial
// reconfiguration and block-split invariance.
#include "IronswayProcessor.h"

#include "CabinetFilter.h"
#include "CircuitDesigns.h"
#include "DspTestSupport.h"
#include "IronswayDesigns.h"
#include "PedalHarness.h"
#include "TestSignal.h"
#include "Waveshaper.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace stompvault;

namespace
{

constexpr double pi = 3.14159265358979323846;

// Two sines, 196 Hz at 0.8 and 1250 Hz at 0.2 of the amplitude. Their weights sum to 1, so the
// peak never exceeds the amplitude: an amplitude of 0.4 gives samples within ±0.4.
std::vector<float> twoTones(int length, double sampleRate, float amplitude)
{
    std::vector<float> signal(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        signal[static_cast<std::size_t>(i)] = amplitude
            * static_cast<float>(0.8 * std::sin(2.0 * pi * 196.0 * t) + 0.2 * std::sin(2.0 * pi * 1250.0 * t));
    }
    return signal;
}

// Returns the largest absolute sample from index `from` to the end, or 0 when that range is empty.
float maxAbs(const std::vector<float>& signal, std::size_t from = 0)
{
    float peak = 0.0f;
    for (std::size_t i = from; i < signal.size(); ++i)
        peak = std::max(peak, std::fabs(signal[i]));
    return peak;
}

// Returns false on any subnormal, infinite or NaN sample. A denormal that leaks out of a filter's
// decaying history fails here even when it is far below any level threshold.
bool allNormalOrZero(const std::vector<float>& signal)
{
    for (float x : signal)
    {
        const int kind = std::fpclassify(x);
        if (kind != FP_NORMAL && kind != FP_ZERO)
            return false;
    }
    return true;
}

} // namespace

// ---- clipping stages ----------------------------------------------------------------------------

struct StageCase
{
    const char* name;
    ironsway::ClippingCurve curve;
    // Input at which the curve is probed; the expected output and slope at that point follow.
    float restInput;
    double restOutput; // figures of the circuit
    double slope;
};

void PrintTo(const StageCase& c, std::ostream* os)
{
    *os << c.name;
}

class IronswayClippingStage : public ::testing::TestWithParam<StageCase>
{
};

// Measures the stage's output at the probe point and its slope there. The slope comes from a
// central difference over ±h: (f(x+h) - f(x-h)) / 2h.
TEST_P(IronswayClippingStage, RestValueAndSlope)
{
    const StageCase c = GetParam();
    const ironsway::ClippingCurve& k = c.curve;
    const float h = 0.01f;
    float x[3] = {c.restInput - h, c.restInput, c.restInput + h};
    // waveshaperStage works in place on the three samples, so afterwards x[0..2] hold the curve's
    // outputs at x-h, x and x+h.
    waveshaperStage(x, 3, k.a1, k.a2, k.a3, k.a4, k.a5, k.a6);

    EXPECT_NEAR(x[1], c.restOutput, 0.01);
    EXPECT_NEAR((x[2] - x[0]) / (2.0 * h), c.slope, 0.01);

    // The curve itself, (a1 e^(a2 x) + a3) / (e^(a4 x) + a5) + a6, in double.
    const double in = c.restInput;
    // Evaluating in double checks the float implementation to 1e-6, which is much tighter than the
    // 0.01 allowed for the circuit's figures.
    const double expected = (k.a1 * std::exp(k.a2 * in) + k.a3) / (std::exp(k.a4 * in) + k.a5) + k.a6;
    EXPECT_NEAR(x[1], expected, 1e-6);
}

// The third stage is probed at its bias rather than at 0, because its input rests there.
INSTANTIATE_TEST_SUITE_P(ThreeStages, IronswayClippingStage,
                         ::testing::Values(StageCase{"first", ironsway::clippingStage1, 0.0f, 1.29, -0.73},
                                           StageCase{"second", ironsway::clippingStage2, 0.0f, 0.41, -0.29},
                                           StageCase{"third", ironsway::clippingStage3, ironsway::clippingStage3Bias,
                                                     1.20, -0.79}));

// ---- the whole chain against a per-sample reference ---------------------------------------------

namespace
{

// A design's tap array as a filter object, float in and out: one direct-form section or a cascade
// of biquads, double inside.
class ReferenceFilter
{
public:
    // The order is Size/2 - 1, so a 6-tap array (three numerator taps and three denominator taps)
    // becomes one second-order section, and a 10-tap array one fourth-order section.
    template <std::size_t Size>
    static ReferenceFilter directForm(const std::array<double, Size>& taps)
    {
        return ReferenceFilter(dsptest::ReferenceCascade(taps.data(), 1, static_cast<int>(Size / 2 - 1)));
    }

    template <std::size_t Size>
    static ReferenceFilter biquads(const std::array<double, Size>& taps)
    {
        // Size/6 sections, six taps for each biquad; a 12-tap array gives a cascade of two.
        return ReferenceFilter(dsptest::ReferenceCascade(taps.data(), static_cast<int>(Size / 6)));
    }

    // Runs in double inside and rounds to float on the way out, so every stage of the reference
    // hands floats to the next one.
    float operator()(float x) { return static_cast<float>(cascade.step(x)); }

private:
    explicit ReferenceFilter(dsptest::ReferenceCascade sections) : cascade(std::move(sections)) {}

    dsptest::ReferenceCascade cascade;
};

// Clamps each exponent to ±70 before exp. exp(70) is about 2.5e30, which is still finite in float,
// whereas an exponent near 89 would overflow to infinity and make the ratio NaN.
float referenceClip(const ironsway::ClippingCurve& k, float x)
{
    const auto limited = [](float v) { return std::fabs(v) > 70.0f ? std::copysign(70.0f, v) : v; };
    return (k.a1 * std::exp(limited(k.a2 * x)) + k.a3) / (std::exp(limited(k.a4 * x)) + k.a5) + k.a6;
}

// The circuit sample by sample with fixed knobs: input filters, gain stage, zero-stuffed
// oversampling around the three stages and their networks, tone stack, level, output shelf and
// (switched) cabinet.
class ReferenceIronsway
{
public:
    // knobs[0] is Gain, knobs[1..3] feed the tone stack and knobs[4] is Level. Level uses the same
    // cubic taper as the gain filter, scaled by 0.65. Filters inside the oversampled loop are
    // designed at factor x sampleRate: 576 kHz for 48 kHz with a factor of 12.
    ReferenceIronsway(double sampleRate, int factor, const float* knobs, bool cabinetOn)
            : factor(factor), cabinet(cabinetOn),
              level(0.65f
                    * (1.0868f * knobs[4] * knobs[4] * knobs[4] - 0.5092f * knobs[4] * knobs[4] + 0.4224f * knobs[4])),
              input(ReferenceFilter::directForm(ironsway::inputFilterTaps(sampleRate))),
              input2(ReferenceFilter::directForm(ironsway::inputFilter2Taps(sampleRate))),
              gain(ReferenceFilter::directForm(ironsway::gainFilterTaps(sampleRate, knobs[0]))),
              up(ReferenceFilter::biquads(antiAliasTaps(factor * sampleRate, factor))),
              networkA(ReferenceFilter::directForm(ironsway::interstageFilterATaps(factor * sampleRate))),
              lowPass(ReferenceFilter::directForm(ironsway::interstageLowPassTaps(factor * sampleRate))),
              networkB(ReferenceFilter::directForm(ironsway::interstageFilterBTaps(factor * sampleRate))),
              down(ReferenceFilter::biquads(antiAliasTaps(factor * sampleRate, 1))),
              tone(ReferenceFilter::directForm(toneStackTaps(sampleRate, knobs[1], knobs[2], knobs[3]))),
              post(ReferenceFilter::directForm(postFilterTaps(sampleRate))),
              cabinetHighPass(ReferenceFilter::biquads(cabinetHighPassTaps(sampleRate))),
              cabinetLowPass(ReferenceFilter::biquads(cabinetLowPassTaps(sampleRate, 0.5f)))
    {
    }

    // Produces one output sample per input sample, running the three clipping stages and their
    // networks factor times per input sample.
    float operator()(float x)
    {
        x = gain(input2(input(x)));
        float kept = 0.0f;
        // Every one of the factor subsamples runs through all the filters, so their histories
        // advance at the oversampled rate. With a factor of 1 (384 kHz) the loop runs once and no
        // zero is stuffed.
        for (int j = 0; j < factor; ++j)
        {
            // Zero-stuffing: the input enters on the first subsample and zeros on the others, and
            // the anti-alias filter interpolates between them.
            float u = up(j == 0 ? x : 0.0f);
            u = referenceClip(ironsway::clippingStage1, u);
            u = lowPass(networkA(u));
            u = referenceClip(ironsway::clippingStage2, u);
            u = networkB(u) + 0.066f;
            u = referenceClip(ironsway::clippingStage3, u);
            u = down(u);
            // Decimation keeps only the first subsample's output. The other outputs are discarded,
            // although they still advanced the down filter's history.
            if (j == 0)
                kept = u;
        }
        // Tone stack, then Level, then the output shelf. The cabinet filters run only when the
        // switch is on.
        float y = post(tone(kept) * level);
        if (cabinet)
            y = cabinetLowPass(cabinetHighPass(y));
        return y;
    }

private:
    int factor;
    bool cabinet;
    float level;
    ReferenceFilter input, input2, gain, up, networkA, lowPass, networkB, down, tone, post, cabinetHighPass,
        cabinetLowPass;
};

struct ChainCase
{
    double sampleRate;
    // The oversampling the pedal is expected to choose at this rate. The test asserts it before
    // preparing, so a change in that choice fails loudly instead of as a mismatch.
    int factor;
    bool cabinet;
};

void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, CabSim " << (c.cabinet ? "on" : "off");
}

class IronswayChain : public ::testing::TestWithParam<ChainCase>
{
};

} // namespace

TEST_P(IronswayChain, MatchesPerSampleReference)
{
    const ChainCase c = GetParam();
    const int blockSize = 512;

    IronswayProcessor pedal;
    PedalHarness harness(pedal, c.sampleRate, blockSize);
    const float knobs[5] = {0.7f, 0.35f, 0.6f, 0.55f, 0.8f};
    std::copy(knobs, knobs + 5, harness.knobs);
    harness.buttons[0] = c.cabinet;
    ASSERT_EQ(pedal.getOversamplingFactor(c.sampleRate, true), c.factor);
    harness.prepare();

    // The reference starts from rest as well and hears the same warm-up: whole blocks of silence
    // for half a second.
    ReferenceIronsway reference(c.sampleRate, c.factor, knobs, c.cabinet);
    // Rounded down to whole blocks, with at least one. At 48 kHz, 48000 x 0.5 / 512 = 46.875 gives
    // 46 blocks, 23552 samples; at 384 kHz it gives 375 blocks.
    const int warmUp = std::max(1, static_cast<int>(c.sampleRate * 0.5 / blockSize)) * blockSize;
    for (int i = 0; i < warmUp; ++i)
        reference(0.0f);

    std::vector<float> signal = twoTones(8 * blockSize, c.sampleRate, 0.4f);
    std::vector<float> expected(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        expected[i] = reference(signal[i]);
    // run writes the pedal's output over the input vector, so from here on signal holds the
    // pedal's output.
    harness.run(signal);

    const float peak = maxAbs(expected);
    // Guards the relative tolerance below: against a near-silent reference, 1e-5 of the peak would
    // mean almost nothing.
    ASSERT_GT(peak, 0.05f);
    double worst = 0.0;
    for (std::size_t i = 0; i < signal.size(); ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(signal[i]) - expected[i]));
    EXPECT_LT(worst, 1e-5 * peak);
}

// The factors keep the networks at 529.2 kHz (44.1 x 12), 576 kHz (48 x 12, 96 x 6, 192 x 3) or
// 384 kHz (x 1).
INSTANTIATE_TEST_SUITE_P(Rates, IronswayChain,
                         ::testing::Values(ChainCase{48000.0, 12, true}, ChainCase{44100.0, 12, false},
                                           ChainCase{96000.0, 6, false}, ChainCase{192000.0, 3, true},
                                           ChainCase{384000.0, 1, false}));

// Input up to +24 dBFS (11.89 at the pedal, at the plug-in's default input level) never reaches the
// input headroom or a stage's floor: at high Gain, with tones about the third stage's most
// sensitive range and a plucked string that loud, the pedal still follows the reference, which has
// neither. (Square waves that loud at such Gain reach the third stage's floor by design.)
TEST(IronswayLoudInput, UpTo24DbfsMeetsNoHeadroomAndNoFloor)
{
    const float loud = 11.89f;
    const int blockSize = 512;
    for (double rate : {48000.0, 96000.0})
        for (float gain : {0.85f, 1.0f})
            for (double frequency : {500.0, 700.0, 1000.0, 0.0})
            {
                SCOPED_TRACE(testing::Message() << rate << " Hz, Gain " << gain << ", tone " << frequency);
                IronswayProcessor pedal;
                PedalHarness harness(pedal, rate, blockSize);
                harness.knobs[0] = gain;
                harness.knobs[4] = 1.0f;
                harness.prepare();
                // Built from the harness's own knobs after Gain and Level are set, and at the
                // oversampling the pedal chose for this rate.
                ReferenceIronsway reference(rate, pedal.getOversamplingFactor(rate, true), harness.knobs, false);
                // The same whole-block warm-up as in the chain test. At 48 kHz and above it is
                // never shorter than one block, so the max(1, ...) guard is not needed here.
                for (int i = 0; i < static_cast<int>(rate * 0.5 / blockSize) * blockSize; ++i)
                    reference(0.0f);

                std::vector<float> signal = frequency > 0.0 ? dsptest::sine(12 * blockSize, frequency, rate, loud)
                                                            : pluckedString(rate, 12 * blockSize, loud);
                std::vector<float> expected(signal.size());
                for (std::size_t i = 0; i < signal.size(); ++i)
                    expected[i] = reference(signal[i]);
                harness.run(signal);

                const float peak = maxAbs(expected);
                double worst = 0.0;
                for (std::size_t i = 0; i < signal.size(); ++i)
                    worst = std::max(worst, std::fabs(static_cast<double>(signal[i]) - expected[i]));
                // The same 1e-5 relative bound as the chain test: any headroom limit or floor the
                // pedal met would show as a larger difference.
                EXPECT_LT(worst, 1e-5 * peak) << "worst difference " << worst << " at peak " << peak;
            }
}

// ---- rest behaviour -----------------------------------------------------------------------------

struct RestCase
{
    double sampleRate;
    bool cabinet;
};

void PrintTo(const RestCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, CabSim " << (c.cabinet ? "on" : "off");
}

class IronswayRest : public ::testing::TestWithParam<RestCase>
{
};

TEST_P(IronswayRest, SilenceInGivesSilenceOutAfterWarmUp)
{
    const RestCase c = GetParam();
    for (const float gain : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(gain);
        IronswayProcessor pedal;
        // A fresh pedal for each Gain, so no history carries over from one setting to the next.
        PedalHarness harness(pedal, c.sampleRate, 480);
        harness.knobs[0] = gain;
        harness.knobs[4] = 1.0f;
        harness.buttons[0] = c.cabinet;
        harness.prepare();

        // The clipping stages rest well away from 0 (about 1.29, 0.41 and 1.20); none of it may
        // come out, because networks A and B and the tone stack pass no DC.
        std::vector<float> silence(static_cast<std::size_t>(c.sampleRate / 2), 0.0f);
        harness.run(silence);
        // maxAbs starts at sample 0, so every sample of the half second must be below 1e-6, not
        // only the tail.
        EXPECT_LT(maxAbs(silence), 1e-6f);
        // Also catches the decay towards zero ending in denormals rather than exact zeros.
        EXPECT_TRUE(allNormalOrZero(silence));
    }
}

TEST_P(IronswayRest, DcInputSettlesToTheOutputOfSilence)
{
    const RestCase c = GetParam();
    IronswayProcessor withDc, withSilence;
    PedalHarness dcHarness(withDc, c.sampleRate, 512), silentHarness(withSilence, c.sampleRate, 512);
    // Both pedals get identical settings, so the input is the only thing that differs between
    // them.
    for (PedalHarness* h : {&dcHarness, &silentHarness})
    {
        h->knobs[0] = 1.0f;
        h->buttons[0] = c.cabinet;
        h->prepare();
    }

    // Two seconds: the input coupling (corner near 7 Hz) has long forgotten the step by the end.
    const std::size_t length = static_cast<std::size_t>(2.0 * c.sampleRate);
    std::vector<float> dc(length, 0.5f), silence(length, 0.0f);
    dcHarness.run(dc);
    silentHarness.run(silence);

    // Rules out a pedal that silences a step: the DC must show before the coupling filter removes
    // it.
    EXPECT_GT(maxAbs(dc), 0.01f) << "the step itself must come through";
    // The last 10% of the two seconds. At 48 kHz that is samples 86400 to 95999, each of which
    // must match the silent run to 1e-6.
    const std::size_t lastTenth = length - length / 10;
    for (std::size_t i = lastTenth; i < length; ++i)
        ASSERT_NEAR(dc[i], silence[i], 1e-6f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(RatesAndCabinet, IronswayRest,
                         ::testing::Values(RestCase{44100.0, false}, RestCase{48000.0, false}, RestCase{48000.0, true},
                                           RestCase{96000.0, true}, RestCase{192000.0, false}));

// ---- knob changes and reconfiguration -----------------------------------------------------------

TEST(IronswayGainFade, LastsEightThousandSamplesAt44k1)
{
    IronswayProcessor pedal;
    PedalHarness harness(pedal, 44100.0, 512);
    harness.knobs[0] = 0.0f;
    harness.prepare();
    // 8000 samples at 44.1 kHz. The reconfiguration test below expects 16000 at 88.2 kHz.
    ASSERT_EQ(pedal.getCrossfadeLength(), 8000);

    // The new Gain value is seen at the next process call, which starts the fade.
    harness.knobs[0] = 1.0f;
    std::vector<float> block = twoTones(512, 44100.0, 0.2f);
    // 8000 = 15 x 512 + 320: fifteen blocks of ramp, the sixteenth finishes it.
    for (int k = 1; k <= 15; ++k)
    {
        harness.process(block.data(), 512);
        ASSERT_TRUE(pedal.getGainFade().fading) << "block " << k;
        EXPECT_EQ(pedal.getGainFade().position, 512 * k);
        // While fading, the old filter of the pair stays the active one, and the reported slider
        // keeps its old value until the fade completes.
        EXPECT_EQ(pedal.getGainFade().activeIndex, 0);
        EXPECT_EQ(pedal.getCurrentSliders()[0], 0.0f);
    }
    // The sixteenth block brings 7680 + 512 = 8192 samples, past 8000, so the fade completes
    // inside it.
    harness.process(block.data(), 512);
    EXPECT_FALSE(pedal.getGainFade().fading);
    EXPECT_EQ(pedal.getGainFade().activeIndex, 1);
    // The new value is reported only once the fade has ended and the pair's other filter has
    // become the active one.
    EXPECT_EQ(pedal.getCurrentSliders()[0], 1.0f);

    // Only the gain pair moved.
    EXPECT_FALSE(pedal.getToneFade().fading);
    EXPECT_EQ(pedal.getToneFade().activeIndex, 0);
    // Sliders 1 to 4 were never touched and stay at the harness's 0.5.
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(pedal.getCurrentSliders()[k], 0.5f);
}

namespace
{

// Passes everything on to the real filter and counts what restarts it.
class CountingFilter : public ZIIRFilter
{
public:
    // The counter belongs to the caller (ProbedIronsway::counts). The wrapper owns the real filter
    // and only adds counting.
    CountingFilter(std::unique_ptr<ZIIRFilter> wrapped, int& restartCount)
            : inner(std::move(wrapped)), restarts(restartCount)
    {
    }

    // init, setCoefficients, setDelayLine and settle replace taps or history, so each counts as a
    // restart. Running and getDelayLine only use the filter and are not counted.
    void init(const double* taps, const double* delayLine) override
    {
        ++restarts;
        inner->init(taps, delayLine);
    }
    void setCoefficients(const double* taps) override
    {
        ++restarts;
        inner->setCoefficients(taps);
    }
    void setDelayLine(const double* delayLine) override
    {
        ++restarts;
        inner->setDelayLine(delayLine);
    }
    void process(const double* src, double* dst, int n) override { inner->process(src, dst, n); }
    void processInPlace(double* samples, int n) override { inner->processInPlace(samples, n); }
    void process(const float* src, float* dst, int n) override { inner->process(src, dst, n); }
    void processInPlace(float* samples, int n) override { inner->processInPlace(samples, n); }
    void getDelayLine(double* delayLine) override { inner->getDelayLine(delayLine); }
    void settle(double input) override
    {
        ++restarts;
        inner->settle(input);
    }

private:
    std::unique_ptr<ZIIRFilter> inner;
    int& restarts;
};

class ProbedIronsway : public IronswayProcessor
{
public:
    // Wraps every filter after preparation; counts[name] then tells how often each was restarted.
    void wrapFilters()
    {
        // Replaces each filter slot with a wrapper that owns the original. The processor keeps
        // running the same filter and history, now with every restart counted. Call it after
        // preparation, because it wraps whatever the slots hold at that moment.
        wrap("inputFilter", inputFilter);
        wrap("inputFilter2", inputFilter2);
        wrap("gain0", gainFilters[0]);
        wrap("gain1", gainFilters[1]);
        wrap("tone0", toneFilters[0]);
        wrap("tone1", toneFilters[1]);
        wrap("postFilter", postFilter);
        wrap("cabinetHighPass", cabinet->highPass);
        wrap("cabinetLowPass", cabinet->lowPass);
        wrap("interstageFilterA", interstageFilterA);
        wrap("interstageLowPass", interstageLowPass);
        wrap("interstageFilterB", interstageFilterB);
        wrap("upsampling", upsamplingFilter);
        wrap("downsampling", downsamplingFilter);
    }

    // Each name's counter is a std::map element. Those keep their addresses as later names are
    // inserted, so every CountingFilter's int& stays valid.
    std::map<std::string, int> counts;

private:
    void wrap(const std::string& name, std::unique_ptr<ZIIRFilter>& slot)
    {
        counts[name] = 0;
        slot = std::make_unique<CountingFilter>(std::move(slot), counts[name]);
    }
};

} // namespace

TEST(IronswayPartialReconfiguration, LeavesBaseRateFiltersAndLiveFilterAlone)
{
    ProbedIronsway pedal;
    PedalHarness harness(pedal, 44100.0, 512);
    harness.knobs[0] = 0.2f;
    harness.prepare();

    // Finish one gain fade, so that filter 1 of the pair is the live one.
    harness.knobs[0] = 0.9f;
    std::vector<float> signal = twoTones(20 * 512, 44100.0, 0.2f);
    harness.run(signal);
    ASSERT_EQ(pedal.getGainFade().activeIndex, 1);
    ASSERT_FALSE(pedal.getGainFade().fading);

    // Tone fade under way when the oversampling factor changes (12 at 44.1 kHz, 6 at 88.2 kHz).
    harness.knobs[3] = 0.8f;
    // One block after the Tone knob moves starts the tone fade that the rate change must
    // interrupt.
    harness.process(signal.data(), 512);
    ASSERT_TRUE(pedal.getToneFade().fading);

    // Wrapping only now means the counts cover just the block in which the rate changes.
    pedal.wrapFilters();
    harness.knobs[3] = 0.5f; // back to the live design: no new fade in this block
    harness.sampleRate = 88200.0;
    // The new rate takes effect in this call. The factor drops from 12 to 6, so each filter in the
    // oversampled section must be redesigned exactly once.
    harness.process(signal.data(), 512);

    EXPECT_EQ(pedal.getDesignedOversamplingFactor(), 6);
    // Filters at the base rate, and both filters of each crossfade pair, must see no restart at
    // all.
    for (const char* name : {"inputFilter", "inputFilter2", "gain0", "gain1", "tone0", "tone1", "postFilter",
                             "cabinetHighPass", "cabinetLowPass"})
        EXPECT_EQ(pedal.counts[name], 0) << name << " must keep its taps and history";
    for (const char* name :
         {"interstageFilterA", "interstageLowPass", "interstageFilterB", "upsampling", "downsampling"})
        EXPECT_EQ(pedal.counts[name], 1) << name << " must be redesigned for the new rate";

    // The fade is dropped without committing; the live filters stay live.
    EXPECT_FALSE(pedal.getToneFade().fading);
    EXPECT_EQ(pedal.getToneFade().activeIndex, 0);
    EXPECT_EQ(pedal.getGainFade().activeIndex, 1);
    EXPECT_EQ(pedal.getCurrentSliders()[0], 0.9f);
    EXPECT_EQ(pedal.getCurrentSliders()[3], 0.5f);
    // Doubling the rate doubles the crossfade length, from 8000 to 16000.
    EXPECT_EQ(pedal.getCrossfadeLength(), 16000);
}

// ---- block-split invariance ---------------------------------------------------------------------

TEST(IronswayBlockSplit, OutputDoesNotDependOnBlockLengths)
{
    const double rate = 48000.0;
    IronswayProcessor whole, pieces;
    PedalHarness wholeHarness(whole, rate, 512), piecesHarness(pieces, rate, 512);
    for (PedalHarness* h : {&wholeHarness, &piecesHarness})
    {
        const float knobs[5] = {0.85f, 0.3f, 0.7f, 0.4f, 0.9f};
        std::copy(knobs, knobs + 5, h->knobs);
        h->buttons[0] = true;
        h->prepare();
    }

    std::vector<float> a = twoTones(6000, rate, 0.5f);
    std::vector<float> b = a;
    wholeHarness.run(a);
    // The same input cut into blocks of varied lengths, down to a single sample and up to the full
    // 512.
    piecesHarness.run(b, {1, 7, 100, 33, 512, 3, 250});
    // Exact equality, not a tolerance: cutting the input into different blocks must leave every
    // sample bit-identical.
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "sample " << i;
}
