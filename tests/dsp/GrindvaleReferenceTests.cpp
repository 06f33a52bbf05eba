// The whole first pedal against a plain per-sample model of its circuit, written here from the
// definitions: each filter a transposed direct form II on its taps in double (float between
// stages), the clipping curves evaluated with the C library's exp, the oversampling written out
// as zero stuffing and decimation.
#include "CabinetFilter.h"
#include "CircuitDesigns.h"
#include "DspTestSupport.h"
#include "GrindvaleDesigns.h"
#include "GrindvaleProcessor.h"
#include "PedalHarness.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace stompvault;

using namespace dsptest;

namespace
{
// The model's clipping curve is a ratio of two exponentials with six coefficients. Each exponent
// argument is clamped to ±70, so exp stays finite in float: exp(70) ≈ 2.5e30, below float's
// maximum of about 3.4e38.
float shape(float x, float a1, float a2, float a3, float a4, float a5, float a6)
{
    auto clip = [](float v) { return std::fabs(v) > 70.0f ? std::copysign(70.0f, v) : v; };
    return (a1 * std::exp(clip(a2 * x)) + a3) / (std::exp(clip(a4 * x)) + a5) + a6;
}

class ReferencePedal
{
public:
    // The tap arrays are members declared before the filters, so they are filled before each
    // filter is built on their data(); reordering the members would hand the filters unfilled
    // taps. The oversampling and interstage taps are designed at factor × rate, and every other
    // filter at the base rate.
    ReferencePedal(double rate, int factor, const float* knobs)
            : factor(factor), inputTaps(grindvale::inputFilterTaps(rate)),
              gainTaps(grindvale::gainFilterTaps(rate, knobs[0])), upTaps(antiAliasTaps(factor * rate, factor)),
              downTaps(antiAliasTaps(factor * rate, 1)), lowPassTaps(grindvale::interstageLowPassTaps(factor * rate)),
              networkTaps(grindvale::interstageFilterTaps(factor * rate)),
              toneTaps(toneStackTaps(rate, knobs[1], knobs[2], knobs[3])), postTaps(postFilterTaps(rate)),
              cabHighTaps(cabinetHighPassTaps(rate)), cabLowTaps(cabinetLowPassTaps(rate, 0.5f)),
              input(inputTaps.data(), 1), gain(gainTaps.data(), 3), up(upTaps.data(), 4), down(downTaps.data(), 4),
              lowPass(lowPassTaps.data(), 1), network(networkTaps.data(), 5), tone(toneTaps.data(), 3),
              post(postTaps.data(), 1), cabHigh(cabHighTaps.data(), 2), cabLow(cabLowTaps.data(), 2)
    {
        // The same Level curve the pedal's level test checks: v = 1 gives 0.65 and v = 0.5 about
        // 0.1428.
        const double v = knobs[4];
        level = static_cast<float>(0.65 * (1.0868 * v * v * v - 0.5092 * v * v + 0.4224 * v));
    }

    float step(float x, bool cab)
    {
        // Each stage's double result is rounded to float before the next stage, matching float
        // between stages.
        float v = static_cast<float>(input.step(x)) + 0.0174f;
        v = static_cast<float>(gain.step(v));
        float kept = 0.0f;
        // Each input sample becomes `factor` subsamples. The first carries v and the rest are
        // zeros, and each subsample passes through both clipping stages and the filters between
        // them at the oversampled rate.
        for (int j = 0; j < factor; ++j)
        {
            float u = static_cast<float>(up.step(j == 0 ? v : 0.0f));
            u = shape(u, -1.699387f, 0.002027f, 0.9748273f, -2.167607f, 0.4777365f, 1.780017f);
            u = static_cast<float>(lowPass.step(u));
            u = static_cast<float>(network.step(u)) + 0.039f;
            u = shape(u, -1.305264f, 0.003093f, 0.5009423f, -2.268147f, 0.5585099f, 1.778089f);
            // The down filter runs on every subsample so its state advances at the high rate, but
            // only the j == 0 output is kept, which decimates by factor. With factor 1 the loop
            // runs once.
            u = static_cast<float>(down.step(u));
            if (j == 0)
                kept = u;
        }
        float y = static_cast<float>(tone.step(kept)) * level;
        y = static_cast<float>(post.step(y));
        // The cabinet filters step only while the switch is on, so their state holds while it is
        // off.
        if (cab)
            y = static_cast<float>(cabLow.step(static_cast<float>(cabHigh.step(y))));
        return y;
    }

private:
    int factor;
    // Array lengths line up with the counts given to the filters: 4 taps for 1, 6 for 2, 8 for 3,
    // 12 for 5, and 6 per section for the cascades (24 for 4, 12 for 2).
    std::array<double, 4> inputTaps;
    std::array<double, 8> gainTaps;
    std::array<double, 24> upTaps, downTaps;
    std::array<double, 4> lowPassTaps;
    std::array<double, 12> networkTaps;
    std::array<double, 8> toneTaps;
    std::array<double, 4> postTaps;
    std::array<double, 6> cabHighTaps;
    std::array<double, 12> cabLowTaps;
    ReferenceFilter input, gain;
    ReferenceCascade up, down;
    ReferenceFilter lowPass, network, tone, post, cabHigh;
    ReferenceCascade cabLow;
    float level;
};
} // namespace

TEST(GrindvaleProcessor, MatchesAPerSampleModelOfTheCircuit)
{
    struct Case
    {
        double rate;
        float knobs[5];
        bool cab;
    };
    // The rates give factors 12, 12, 6 and 1. The knobs go to both extremes, with the cabinet on
    // and off.
    const Case cases[] = {{48000, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, true},
                          {44100, {1.0f, 0.2f, 0.8f, 0.6f, 1.0f}, false},
                          {96000, {0.0f, 1.0f, 0.0f, 1.0f, 0.7f}, true},
                          {384000, {0.7f, 0.5f, 0.3f, 0.5f, 0.5f}, false}}; // factor 1: no oversampling
    for (const Case& c : cases)
    {
        const int n = 256;
        PedalScratch scratch(n);
        bool buttons[1] = {c.cab};
        GrindvaleProcessor pedal;
        pedal.prepareAudio(c.rate, n, true, buttons, c.knobs, scratch.pointers);

        const int factor = pedal.getOversamplingFactor(c.rate, true);
        ReferencePedal reference(c.rate, factor, c.knobs);
        // Preparation ran silent warm-up blocks, so the model steps the same number of zero
        // samples to start from the same state. At 48 kHz that is 48000×0.5/256 = 93.75, giving 93
        // blocks or 23808 samples.
        const int warmUp = static_cast<int>(c.rate * 0.5 / n) * n; // the silence of the preparation
        for (int i = 0; i < warmUp; ++i)
            reference.step(0.0f, c.cab);

        std::vector<float> x = sine(8 * n, 196.0, c.rate, 0.4);
        // x is processed in place, so the input is kept for the model.
        const std::vector<float> input = x;
        for (int b = 0; b < 8; ++b)
            pedal.processAudio(x.data() + b * n, c.rate, n, true, buttons, c.knobs, scratch.pointers);

        double worst = 0.0, peak = 0.0;
        for (int i = 0; i < 8 * n; ++i)
        {
            const float expected = reference.step(input[i], c.cab);
            ASSERT_TRUE(std::isfinite(x[i])) << c.rate << " @ " << i;
            ASSERT_TRUE(std::isfinite(expected)) << c.rate << " @ " << i;
            worst = std::max(worst, std::fabs(double(x[i]) - expected));
            peak = std::max(peak, std::fabs(double(expected)));
        }
        // A peak above 0.05 shows the output is not near silence, so the relative bound below
        // means something.
        EXPECT_GT(peak, 0.05) << c.rate;
        // A few float roundings apart (the kit's exp against the C library's); a slip in any
        // coefficient is orders of magnitude more.
        EXPECT_LT(worst, 2e-6 * peak) << c.rate << ": worst difference " << worst << " at peak " << peak;
    }
}

// Input up to +24 dBFS (11.89 at the pedal, at the plug-in's default input level) never reaches the
// input headroom or a stage's floor: at full Gain, with tones, a plucked string and a square wave
// (which drives the second stage lowest) that loud, the pedal still follows the plain model of the
// circuit, which has neither.
TEST(GrindvaleProcessor, InputUpTo24DbfsMeetsNoHeadroomAndNoFloor)
{
    const float loud = 11.89f;
    const int n = 256;
    for (double rate : {48000.0, 96000.0})
        for (float gain : {0.75f, 1.0f})
            for (int kind = 0; kind < 4; ++kind)
            {
                SCOPED_TRACE(testing::Message() << rate << " Hz, Gain " << gain << ", signal " << kind);
                const float knobs[5] = {gain, 0.5f, 0.5f, 0.5f, 1.0f};
                PedalScratch scratch(n);
                bool buttons[1] = {false};
                GrindvaleProcessor pedal;
                pedal.prepareAudio(rate, n, true, buttons, knobs, scratch.pointers);
                ReferencePedal reference(rate, pedal.getOversamplingFactor(rate, true), knobs);
                // Same silent warm-up as the pedal's preparation, counted the same way.
                for (int i = 0; i < static_cast<int>(rate * 0.5 / n) * n; ++i)
                    reference.step(0.0f, false);

                // Kind 0 is 500 Hz, kind 1 is 1000 Hz, kind 2 a plucked string, and kind 3 a 100
                // Hz sine that the copysign below turns into a square of ±loud.
                std::vector<float> x = kind == 2 ? pluckedString(rate, 24 * n, loud)
                                                 : sine(24 * n,
                                                        kind == 0       ? 500.0
                                                            : kind == 1 ? 1000.0
                                                                        : 100.0,
                                                        rate, loud);
                if (kind == 3)
                    for (float& v : x)
                        v = std::copysign(loud, v);
                const std::vector<float> input = x;
                for (int b = 0; b < 24; ++b)
                    pedal.processAudio(x.data() + b * n, rate, n, true, buttons, knobs, scratch.pointers);

                double worst = 0.0, peak = 0.0;
                for (int i = 0; i < 24 * n; ++i)
                {
                    const float expected = reference.step(input[i], false);
                    worst = std::max(worst, std::fabs(double(x[i]) - expected));
                    peak = std::max(peak, std::fabs(double(expected)));
                }
                // Same relative bound as the plain model test, so any clamp or floor acting inside
                // the pedal shows up as a larger difference.
                EXPECT_LT(worst, 2e-6 * peak) << "worst difference " << worst << " at peak " << peak;
            }
}
