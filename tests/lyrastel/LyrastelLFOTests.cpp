// The phaser's modulator: rate law and read-out, glide, bypass, triangle, and what it does with a
// rate, a block or an allocation it cannot use.
#include "LyrastelDesigns.h"
#include "PhaserHarness.h"
#include "ZIIRFilter64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/resource.h>

using namespace stompvault;

namespace
{
constexpr double rate = 8000.0;
constexpr int block = 100;
} // namespace

TEST(LyrastelRateLaw, FiguresAndInverse)
{
    const struct
    {
        float speed;
        double hz;
    } table[] = {{0.0f, 0.0443475923}, {1.0f / 6.0f, 0.153}, {0.5f, 1.10}, {5.0f / 6.0f, 6.60}, {1.0f, 15.6}};
    for (const auto& row : table)
    {
        EXPECT_NEAR(lyrastel::rateForSpeed(row.speed), row.hz, row.hz * 0.003) << row.speed;

        // A steady block (Ramp 0: no glide) reads back the "Speed" that made it. The preset history
        // lifts the block's first increment by b0/a0 of the ramp filter (2 ppm here), hence 1e-5.
        ModulatorHarness m(48000.0, 512);
        m.knobs.speed() = row.speed;
        m.knobs.ramp() = 0.0f;
        m.prepare();
        m.process(512);
        EXPECT_NEAR(m.readout(), row.speed, 1e-5) << row.speed;
    }
}

TEST(LyrastelRateLaw, ReadoutEdges)
{
    EXPECT_EQ(lyrastel::speedForRate(0.0), 0.0);
    EXPECT_EQ(lyrastel::speedForRate(0.04), 0.0);
    EXPECT_EQ(lyrastel::speedForRate(std::nan("")), 0.0);
    EXPECT_EQ(lyrastel::speedForRate(INFINITY), 0.0);
    EXPECT_EQ(lyrastel::speedForRate(1000.0), 1.0);

    ModulatorHarness m(rate, block);
    EXPECT_EQ(m.readout(), 0.0); // before any block
    double untouched = 0.25;
    m.lfo.getModulatorReadout(&untouched, 0);
    EXPECT_EQ(untouched, 0.25);
}

// The ramp filter's step response reaches 1 - 1/e after its time constant.
TEST(LyrastelRamp, GlideTimeConstants)
{
    for (const auto& [ramp, tau] : {std::pair{0.0, 1.5}, {0.5, 3.0}, {1.0, 7.5}})
    {
        ZIIRFilter64_IPP filter(1);
        LyrastelLFO::designRampFilter(filter, rate, ramp, nullptr);
        const int n = static_cast<int>(tau * rate);
        std::vector<double> step(static_cast<size_t>(n), 1.0);
        filter.processInPlace(step.data(), n);
        EXPECT_NEAR(step.back(), 1.0 - std::exp(-1.0), 1e-4) << ramp;
    }
}

TEST(LyrastelRamp, AfterPrepareTheRateRisesFromZero)
{
    ModulatorHarness m(rate, block);
    m.knobs.ramp() = 0.5f; // 3 s
    m.prepare();
    m.process(block);
    const double target = lyrastel::rateForSpeed(0.5f);
    EXPECT_LT(m.lfo.getCurrentRateHz(), target * 0.01);
    EXPECT_EQ(m.readout(), 0.0);
    const double after3s = m.run(3.0);
    EXPECT_NEAR(after3s, target * (1.0 - std::exp(-1.0)), target * 0.01);
}

// A preset history of v fed with v starts at v (1 + b0/a0) and settles back to v: a block's mean
// rate lies within 1e-4 (relative) of the set rate at this sample rate.
constexpr double presetTolerance = 1e-4;

TEST(LyrastelRamp, RampZeroJumpsFromTheFirstSampleOfTheBlock)
{
    ModulatorHarness m(rate, block);
    m.knobs.ramp() = 0.0f;
    m.prepare();
    m.run(0.5);
    m.knobs.speed() = 0.9f;
    m.process(block);
    EXPECT_NEAR(m.lfo.getCurrentRateHz(), lyrastel::rateForSpeed(0.9f), lyrastel::rateForSpeed(0.9f) * presetTolerance);
}

// A change of Ramp in mid-glide goes on from the current rate with the new time constant.
TEST(LyrastelRamp, RampChangeMidGlideKeepsTheHistory)
{
    ModulatorHarness m(rate, block);
    m.knobs.ramp() = 0.5f;
    m.prepare();
    const double before = m.run(1.0);
    m.knobs.ramp() = 1.0f;
    m.process(block);
    const double target = lyrastel::rateForSpeed(0.5f);
    const double blockTime = block / rate;
    EXPECT_NEAR(m.lfo.getCurrentRateHz(), target + (before - target) * std::exp(-blockTime / 7.5), target * 2e-3);

    const double start = m.lfo.getCurrentRateHz();
    const double later = m.run(7.5);
    EXPECT_NEAR(later, target + (start - target) * std::exp(-1.0), target * 5e-3);
}

// While bypassed the rate follows Speed at once, and the first block after release starts at the
// new rate.
TEST(LyrastelRamp, BypassReleaseJumpsToTheNewRate)
{
    ModulatorHarness m(rate, block);
    m.knobs.ramp() = 1.0f;
    m.knobs.speed() = 0.2f;
    m.prepare(true);
    m.run(0.5, true);
    EXPECT_NEAR(m.lfo.getCurrentRateHz(), lyrastel::rateForSpeed(0.2f), lyrastel::rateForSpeed(0.2f) * presetTolerance);
    m.knobs.speed() = 0.8f;
    m.run(0.5, true);
    m.process(block, false);
    EXPECT_NEAR(m.lfo.getCurrentRateHz(), lyrastel::rateForSpeed(0.8f), lyrastel::rateForSpeed(0.8f) * presetTolerance);
    // From then on a change glides.
    m.knobs.speed() = 0.3f;
    m.process(block, false);
    EXPECT_GT(m.lfo.getCurrentRateHz(), lyrastel::rateForSpeed(0.7f));
}

TEST(LyrastelTriangle, ShapeAmplitudeAndCentre)
{
    EXPECT_EQ(lyrastel::triangle(0.0, 0.5), 0.5);
    EXPECT_EQ(lyrastel::triangle(0.25, 0.5), 0.0);
    EXPECT_EQ(lyrastel::triangle(0.5, 0.5), -0.5);
    EXPECT_EQ(lyrastel::triangle(0.75, 0.5), 0.0);
    EXPECT_NEAR(lyrastel::triangleAmplitude(0.5f), 0.52, 1e-7);
    EXPECT_NEAR(lyrastel::triangleAmplitude(1.0f), 1.07, 1e-7);
    EXPECT_NEAR(lyrastel::triangleAmplitude(0.0f), -0.03, 1e-7);
    EXPECT_NEAR(lyrastel::triangleCentre(0.0f), -0.585, 1e-7);
    EXPECT_NEAR(lyrastel::triangleCentre(1.0f), -1.585, 1e-7);
}

// Prepare leaves the rest voltage for the pedals' warm-up; the gate then moves from 0 onto the
// triangle (which starts at its top) through the smoothing, and swings about its centre.
TEST(LyrastelTriangle, GateVoltageAfterPrepare)
{
    ModulatorHarness m(rate, block);
    m.knobs.ramp() = 0.0f;
    m.knobs.speed() = 0.0f;
    m.prepare();
    for (int i = 0; i < block; ++i)
        ASSERT_EQ(m.scratch.gate()[i], -1.085f);
    const auto first = m.process(block);
    EXPECT_LT(std::abs(first[0]), 0.01f);
    m.run(1.0);
    EXPECT_NEAR(m.scratch.gate()[block - 1], -1.085 + lyrastel::triangle(m.lfo.getPhase(), 0.52), 0.02);

    m.knobs.speed() = 0.5f;
    m.run(1.0);
    float low = 0.0f, high = -10.0f;
    for (int b = 0; b < 200; ++b)
        for (float v : m.process(block))
        {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    EXPECT_NEAR((low + high) / 2.0f, -1.085f, 0.02f);
    // The smoothing takes about a third off a 1.1 Hz triangle of 2 x 0.52.
    EXPECT_GT(high - low, 0.6f);
    EXPECT_LT(high - low, 0.9f);
}

// A block longer than prepared grows the increments; a modulator prepared for the longer block
// gives the same gate voltage.
TEST(LyrastelModulator, LongerBlockCarriesOn)
{
    ModulatorHarness small(rate, 64, 1000), large(rate, 1000);
    for (auto* m : {&small, &large})
    {
        m->knobs.speed() = 0.7f;
        m->prepare();
    }
    for (int n : {64, 1000, 37})
        EXPECT_EQ(small.process(n), large.process(n)) << n;
    EXPECT_EQ(small.lfo.getPhase(), large.lfo.getPhase());
}

// Before a usable prepare, or with a rate that is not a positive finite number, the modulator
// does nothing: no NaN phase, scratch buffer 1 untouched; a valid prepare then works.
TEST(LyrastelModulator, UnusableRatesAreSkipped)
{
    for (double badRate : {0.0, -48000.0, std::nan(""), double(INFINITY)})
    {
        ModulatorHarness m(badRate, block);
        for (int i = 0; i < block; ++i)
            m.scratch.gate()[i] = 3.0f;
        m.prepare();
        m.process(block);
        EXPECT_EQ(m.scratch.gate()[0], 3.0f);
        EXPECT_EQ(m.lfo.getPhase(), 0.0);
        EXPECT_EQ(m.readout(), 0.0);

        m.sampleRate = rate;
        m.knobs.ramp() = 0.0f;
        m.prepare();
        m.run(0.5);
        EXPECT_TRUE(std::isfinite(m.lfo.getPhase()));
        EXPECT_NEAR(m.readout(), 0.5, 1e-4);
    }
}

// Absurdly low sample rates (one cycle or more per sample) keep the phase in [0, 1).
TEST(LyrastelModulator, PhaseStaysInRangeAtAnyRate)
{
    ModulatorHarness m(1.0, 16);
    m.knobs.speed() = 1.0f;
    m.knobs.ramp() = 0.0f;
    m.prepare();
    for (int b = 0; b < 100; ++b)
        for (float v : m.process(16))
            ASSERT_TRUE(std::isfinite(v));
    EXPECT_GE(m.lfo.getPhase(), 0.0);
    EXPECT_LT(m.lfo.getPhase(), 1.0);
}

// When the increment buffer cannot be had, scratch buffer 1 keeps its last values and nothing is
// written; the next block that can allocate carries on. The failure is provoked with an address
// space limit, which the sanitizers' own reservations do not allow.
TEST(LyrastelModulator, FailedIncrementAllocationKeepsTheLastGateVoltage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address space limit cannot be set under AddressSanitizer";
#else
    ModulatorHarness m(rate, block);
    m.prepare();
    const auto last = m.process(block);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 4ull << 30; // 4 GB of address space: 2^30 doubles cannot be had
    if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur < limited.rlim_cur)
        limited.rlim_cur = saved.rlim_cur;
    if (setrlimit(RLIMIT_AS, &limited) != 0)
        GTEST_SKIP() << "cannot limit the address space";
    // A block far longer than buffer 1: had it been written, this would overrun it.
    m.lfo.processModulator(rate, 1 << 30, true, m.buttons, m.knobs.values, false, m.scratch.pointers);
    setrlimit(RLIMIT_AS, &saved);

    EXPECT_EQ(std::vector<float>(m.scratch.gate(), m.scratch.gate() + block), last);
    const auto next = m.process(block);
    EXPECT_NE(next, last);
#endif
}
