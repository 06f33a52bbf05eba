// The phaser's pedal: its exponential, the JFET's resistance, warm-up, output filter, the idle
// residual, the optimised stage loop against the plain definition, two channels together, and
// finite output for any finite input at any knob setting.
#include "PhaserHarness.h"
#include "PhaserReference.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace stompvault;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

// Distance in units in the last place between two finite doubles of the same sign.
double ulpDistance(double a, double b)
{
    if (a == b)
        return 0.0;
    return std::abs(a - b) / (std::nextafter(std::abs(b), INFINITY) - std::abs(b));
}

// A pedal with the modulator's gate voltage, run block by block the way the shell runs it.
struct PedalRun
{
    explicit PedalRun(double sampleRate = rate, int blockSize = block) : modulator(sampleRate, blockSize) {}

    void prepare()
    {
        modulator.prepare();
        pedal.prepareAudio(modulator.sampleRate, modulator.blockSize, true, modulator.buttons, modulator.knobs.values,
                           modulator.scratch.pointers);
    }

    void process(float* samples, int n)
    {
        modulator.process(n);
        pedal.processAudio(samples, modulator.sampleRate, n, true, modulator.buttons, modulator.knobs.values,
                           modulator.scratch.pointers);
    }

    float** scratch() { return modulator.scratch.pointers; }

    ModulatorHarness modulator;
    LyrastelProcessor pedal;
};

std::vector<float> testSignal(int n)
{
    auto x = pluckedString(rate, n, 0.8f, 146.83);
    const auto s = dsptest::sine(n, 3000.0, rate, 0.1);
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] += s[static_cast<size_t>(i)];
    return x;
}

bool finite(const lyrastel::StageState& s)
{
    for (int j = 0; j < lyrastel::numStages; ++j)
        if (!std::isfinite(s.previousInput[j]) || !std::isfinite(s.previousVds[j]) || !std::isfinite(s.stageOutput[j])
            || !std::isfinite(s.jfetResistance[j]))
            return false;
    return true;
}
} // namespace

TEST(LyrastelExp, WithinOneUlpOfTheCLibraryOverTheWholeRange)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> anywhere(-745.0, 709.7), near(-2.0, 2.0);
    double worst = 0.0;
    for (int i = 0; i < 400000; ++i)
    {
        const double x = i % 2 == 0 ? anywhere(random) : near(random);
        const double expected = std::exp(x);
        if (expected < std::numeric_limits<double>::min())
            continue; // gradual underflow: checked below
        worst = std::max(worst, ulpDistance(lyrastel::exp(x), expected));
    }
    EXPECT_LE(worst, 1.0);

    EXPECT_EQ(lyrastel::exp(0.0), 1.0);
    EXPECT_EQ(lyrastel::exp(710.0), INFINITY);
    EXPECT_EQ(lyrastel::exp(INFINITY), INFINITY);
    EXPECT_EQ(lyrastel::exp(-746.0), 0.0);
    EXPECT_EQ(lyrastel::exp(-INFINITY), 0.0);
    EXPECT_TRUE(std::isnan(lyrastel::exp(std::nan(""))));
    EXPECT_NEAR(lyrastel::exp(-740.0), std::exp(-740.0), 1e-322);
    EXPECT_NEAR(lyrastel::exp(709.78) / std::exp(709.78), 1.0, 1e-15);
}

// At rest, silence keeps each node voltage small and positive; the resistance is then the JFET's
// small-signal value, lower for a higher gate voltage.
TEST(LyrastelStages, ResistanceAtGateVoltages)
{
    for (const auto& [vg, ohms] : {std::pair{-1.085f, 694.0}, {0.0f, 186.0}, {-2.6f, 18000.0}})
    {
        LyrastelProcessor pedal;
        PhaserScratch scratch(block);
        const PhaserKnobs knobs;
        const bool buttons[1] = {false};
        ippsSet_32f(vg, scratch.gate(), block);
        pedal.prepareAudio(rate, block, true, buttons, knobs.values, scratch.pointers);
        for (int j = 0; j < lyrastel::numStages; ++j)
            EXPECT_NEAR(pedal.getStageState().jfetResistance[j], ohms, ohms * 0.01) << vg << " stage " << j;
    }
}

// From the prepared state (600 ohms, all history 0) one sample x gives (2 om - 1)^6 x, om = m / (m + T).
TEST(LyrastelStages, FirstSampleUses600Ohms)
{
    lyrastel::StageState state;
    for (double& r : state.jfetResistance)
        r = 600.0;
    float sample = 0.5f;
    const float vg = -1.085f, g = phaserref::gateG(vg), h = phaserref::gateH(vg);
    lyrastel::runStages(state, state, &sample, &sample, &vg, &g, &h, 1, rate);
    const double m = 600.0 * 9.4e-8, om = m / (m + 1.0 / rate);
    EXPECT_NEAR(sample, std::pow(2.0 * om - 1.0, 6) * 0.5, 1e-7);
}

TEST(LyrastelStages, WarmUpCounts)
{
    const struct
    {
        double sampleRate;
        int blockSize;
        int count;
    } table[] = {{48000.0, 512, 46},   {44100.0, 64, 344}, {48000.0, 24000, 1}, {48000.0, 100000, 1},
                 {48000.0, 0, 0},      {48000.0, -5, 0},   {0.0, 512, 0},       {std::nan(""), 512, 0},
                 {1e300, 1, 1 << 20},  {1e12, 512, 2048},  {1e12, 1 << 18, 4},  {1e12, 1 << 21, 1},
                 {768000.0, 1, 384000}};
    for (const auto& row : table)
        EXPECT_EQ(stompvault::warmUpBlockCount(row.sampleRate, row.blockSize), row.count)
            << row.sampleRate << " " << row.blockSize;
}

// A prepare with block size 0 runs no warm-up block and touches no scratch buffer.
TEST(LyrastelStages, PrepareWithBlockSizeZeroRunsNothing)
{
    LyrastelProcessor pedal;
    float* none[lyrastel::numScratchBuffers] = {};
    const PhaserKnobs knobs;
    const bool buttons[1] = {false};
    pedal.prepareAudio(rate, 0, true, buttons, knobs.values, none);
    EXPECT_EQ(pedal.getStageState().jfetResistance[0], 600.0);
}

TEST(LyrastelStages, OutputFilterGains)
{
    for (double sampleRate : {44100.0, 48000.0, 96000.0})
    {
        const auto taps = lyrastel::outputFilterTaps(sampleRate);
        EXPECT_NEAR(std::abs(dsptest::directResponse(taps.data(), 1, 0.0, sampleRate)), 0.475 * 1.39, 1e-12);
        EXPECT_NEAR(std::abs(dsptest::directResponse(taps.data(), 1, sampleRate / 2, sampleRate)), 0.475, 1e-9);
    }
}

// Silence does not settle at exact zero (the node floor), but its residual stays small: below
// 1e-5 with the gate at rest, below 2e-5 (-94 dBFS) with the modulator sweeping at full depth.
TEST(LyrastelStages, IdleResidualStaysSmall)
{
    for (bool sweeping : {false, true})
    {
        PedalRun run;
        run.modulator.knobs.depth() = 1.0f;
        run.prepare();
        float peak = 0.0f;
        std::vector<float> silence(block);
        for (int b = 0; b < 400; ++b)
        {
            std::fill(silence.begin(), silence.end(), 0.0f);
            if (sweeping)
                run.process(silence.data(), block);
            else
                run.pedal.processAudio(silence.data(), rate, block, true, run.modulator.buttons,
                                       run.modulator.knobs.values, run.scratch());
            for (float v : silence)
                peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.0f);
        EXPECT_LT(peak, sweeping ? 2e-5f : 1e-5f) << sweeping;
    }
}

// The optimised pedal against the plain definition: with the same exponential every sample is
// the same float; with the C library's exp (and float gate functions from the C library's float
// exp) the output stays within 2e-6 of the signal's peak.
TEST(LyrastelStages, MatchesThePlainDefinition)
{
    const struct
    {
        float speed, bias, depth;
    } settings[] = {{0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 1.0f}, {0.2f, 1.0f, 1.0f}, {0.9f, 0.5f, 0.0f}};
    const int n = 48000;
    const auto input = testSignal(n);
    for (const auto& setting : settings)
    {
        PedalRun run;
        run.modulator.knobs.speed() = setting.speed;
        run.modulator.knobs.bias() = setting.bias;
        run.modulator.knobs.depth() = setting.depth;
        run.prepare();

        // The references warm up as the pedal did: silence at the rest voltage.
        phaserref::Pedal same(rate), library(rate);
        std::vector<float> vg(block, -1.085f), zero(block);
        const std::vector<float> restG(run.scratch()[lyrastel::gBuffer], run.scratch()[lyrastel::gBuffer] + block);
        const std::vector<float> restH(run.scratch()[lyrastel::hBuffer], run.scratch()[lyrastel::hBuffer] + block);
        for (int k = 0; k < stompvault::warmUpBlockCount(rate, block); ++k)
        {
            std::fill(zero.begin(), zero.end(), 0.0f);
            same.process(zero.data(), block, vg.data(), restG.data(), restH.data(), lyrastel::exp);
            std::fill(zero.begin(), zero.end(), 0.0f);
            library.process(zero.data(), block, vg.data(), nullptr, nullptr, phaserref::libraryExp);
        }

        auto output = input, sameOutput = input, libraryOutput = input;
        float peak = 0.0f, worst = 0.0f;
        for (int start = 0; start < n; start += block)
        {
            const int len = std::min(block, n - start);
            run.process(output.data() + start, len);
            float** scratch = run.scratch();
            same.process(sameOutput.data() + start, len, scratch[lyrastel::gateBuffer], scratch[lyrastel::gBuffer],
                         scratch[lyrastel::hBuffer], lyrastel::exp);
            library.process(libraryOutput.data() + start, len, scratch[lyrastel::gateBuffer], nullptr, nullptr,
                            phaserref::libraryExp);
        }
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ(output[static_cast<size_t>(i)], sameOutput[static_cast<size_t>(i)]) << "sample " << i;
            peak = std::max(peak, std::abs(libraryOutput[static_cast<size_t>(i)]));
            worst = std::max(worst, std::abs(output[static_cast<size_t>(i)] - libraryOutput[static_cast<size_t>(i)]));
        }
        EXPECT_LT(worst, 2e-6f * peak) << setting.speed << " " << setting.bias << " " << setting.depth;
    }
}

// Both channels in one call give, bit for bit, what each channel's pedal gives on its own, with
// separate states that follow the same gate voltage.
TEST(LyrastelStages, TwoChannelsTogetherEqualEachAlone)
{
    PedalRun together, alone;
    LyrastelProcessor togetherRight, aloneRightPedal;
    for (auto [run, right] : {std::pair{&together, &togetherRight}, {&alone, &aloneRightPedal}})
    {
        run->prepare();
        right->prepareAudio(rate, block, true, run->modulator.buttons, run->modulator.knobs.values, run->scratch());
    }

    const int n = block * 20;
    auto left = testSignal(n);
    auto right = pluckedString(rate, n, 0.5f, 196.0);
    auto aloneLeft = left, aloneRight = right;
    for (int start = 0; start < n; start += block)
    {
        together.modulator.process(block);
        PedalProcessor* pedals[2] = {&together.pedal, &togetherRight};
        float* channels[2] = {left.data() + start, right.data() + start};
        ASSERT_TRUE(together.pedal.processChannels(pedals, channels, 2, rate, block, true, together.modulator.buttons,
                                                   together.modulator.knobs.values, together.scratch()));

        alone.modulator.process(block);
        alone.pedal.processAudio(aloneLeft.data() + start, rate, block, true, alone.modulator.buttons,
                                 alone.modulator.knobs.values, alone.scratch());
        aloneRightPedal.processAudio(aloneRight.data() + start, rate, block, true, alone.modulator.buttons,
                                     alone.modulator.knobs.values, alone.scratch());
    }
    EXPECT_EQ(left, aloneLeft);
    EXPECT_EQ(right, aloneRight);
    EXPECT_NE(left, right);
    EXPECT_EQ(std::memcmp(&together.pedal.getStageState(), &alone.pedal.getStageState(), sizeof(lyrastel::StageState)),
              0);
    EXPECT_NE(together.pedal.getStageState().jfetResistance[0], togetherRight.getStageState().jfetResistance[0]);

    // One channel, or pedals of another class, take the per-channel path.
    PedalProcessor* one[1] = {&together.pedal};
    float* oneChannel[1] = {left.data()};
    EXPECT_FALSE(together.pedal.processChannels(one, oneChannel, 1, rate, block, true, together.modulator.buttons,
                                                together.modulator.knobs.values, together.scratch()));
}

// Any finite input the shell can pass (its input limit times the largest input level, 1.5), at
// every corner of the four knobs, over long runs: finite output and finite stage state.
TEST(LyrastelStages, ExtremeInputsAtEveryKnobCornerStayFinite)
{
    const int n = 48000 * 2;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<std::vector<float>> signals;
    constexpr float huge = pedalInputLimit * 1.5f;
    signals.emplace_back(n, huge);
    signals.emplace_back(n, -huge);
    signals.emplace_back(n);
    signals.emplace_back(n);
    signals.emplace_back(n);
    for (int i = 0; i < n; ++i)
    {
        signals[2][static_cast<size_t>(i)] = (i % 2 == 0 ? huge : -huge);
        signals[3][static_cast<size_t>(i)] = uniform(random) * huge;
        // Bursts of full scale between stretches of near-silence.
        signals[4][static_cast<size_t>(i)] =
            (i / 4000) % 2 == 0 ? (i % 37 < 18 ? huge : -huge) : 1e-30f * uniform(random);
    }

    for (int corner = 0; corner < 16; ++corner)
    {
        for (size_t s = 0; s < signals.size(); ++s)
        {
            PedalRun run;
            for (int k = 0; k < lyrastel::numKnobs; ++k)
                run.modulator.knobs.values[k] = (corner >> k) & 1 ? 1.0f : 0.0f;
            run.prepare();
            LyrastelProcessor right;
            right.prepareAudio(rate, block, true, run.modulator.buttons, run.modulator.knobs.values, run.scratch());

            auto left = signals[s];
            auto other = signals[(s + 1) % signals.size()];
            bool allFinite = true;
            for (int start = 0; start < n; start += block)
            {
                run.modulator.process(block);
                PedalProcessor* pedals[2] = {&run.pedal, &right};
                float* channels[2] = {left.data() + start, other.data() + start};
                run.pedal.processChannels(pedals, channels, 2, rate, block, true, run.modulator.buttons,
                                          run.modulator.knobs.values, run.scratch());
                for (int i = 0; i < block && allFinite; ++i)
                    allFinite = std::isfinite(channels[0][i]) && std::isfinite(channels[1][i]);
                if (!allFinite)
                    break;
            }
            EXPECT_TRUE(allFinite) << "corner " << corner << " signal " << s;
            EXPECT_TRUE(finite(run.pedal.getStageState())) << "corner " << corner << " signal " << s;
            EXPECT_TRUE(finite(right.getStageState())) << "corner " << corner << " signal " << s;
        }
    }
}

// The pedal on its own, without the shell's input limit: the float maximum as a constant, at the
// highest frequency and as one spike in silence gives a second of finite output and finite stage
// state (the pedal's own hold at its headroom does it; without it all three overflow).
TEST(LyrastelStages, FloatMaximumInputAloneStaysFinite)
{
    constexpr float top = std::numeric_limits<float>::max();
    const struct
    {
        const char* name;
        float (*sample)(int k);
    } signals[] = {
        {"constant", [](int) { return top; }},
        {"alternating", [](int k) { return k % 2 == 0 ? top : -top; }},
        {"spike", [](int k) { return k == 1000 ? -top : 0.0f; }},
    };
    for (const auto& signal : signals)
    {
        PedalRun run;
        run.prepare();
        std::vector<float> x(block);
        bool allFinite = true;
        for (int start = 0; start < 48000 && allFinite; start += block)
        {
            for (int i = 0; i < block; ++i)
                x[static_cast<size_t>(i)] = signal.sample(start + i);
            run.process(x.data(), block);
            allFinite = std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
        }
        EXPECT_TRUE(allFinite) << signal.name;
        EXPECT_TRUE(finite(run.pedal.getStageState())) << signal.name;
    }
}
