/*
 * Checks the grindvale and shared tap builders against analog transfer functions written out from
 * their circuit polynomials in the local helpers. Each comparison uses the frequency from
 * warpedAnalog and a relative tolerance, so both magnitude and phase must match. Other tests pin
 * DC and Nyquist gains, stated magnitudes and the clamping of out-of-range knobs. They also check
 * the anti-alias cascade at several oversampled rates.
 */
#include "CircuitDesigns.h"
#include "DspTestSupport.h"
#include "GrindvaleDesigns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace stompvault;

using namespace dsptest;

namespace
{
double taper(double v)
{
    // Cubic pot law. taper(0) = 0 and taper(1) = 1.0868 − 0.5092 + 0.4224 = 1. taper(0.5) =
    // 0.13585 − 0.1273 + 0.2112 = 0.21975.
    return 1.0868 * v * v * v - 0.5092 * v * v + 0.4224 * v;
}

// The gain stage straight from its circuit polynomials.
cplx gainAnalog(double gain, double f)
{
    // R runs from 1200 at gain 0 to 51200 at gain 1.
    const double R = 50000.0 * taper(std::clamp(gain, 0.0, 1.0)) + 1200.0;
    // The negated numerator makes the stage inverting, so the DC gain is −R/58200.
    return analogResponse(
        {-R, -R * (0.02632 + 1.216e-8), -R * 0.02632 * 1.216e-8},
        {58200.0, 57.904707712 + 3.443112e-5 * R, 7.0411264e-7 + 3.425633902464e-8 * R, 3.309329408e-16 * R}, f);
}

cplx interstageAnalog(double f)
{
    // The numerator has no constant term, so there is no DC path. Its negated terms give the
    // inversion checked below.
    const double R = 130000.0;
    return analogResponse({0.0, -R * 4.7e-7, -R * 1.7839186144e-10, -R * 7.68764391648e-15, -R * 4.387816224e-22},
                          {1.0, 9.262557152e-3 + 2.216e-10 * R, 1.7601883704e-6 + 2.0525757152e-12 * R,
                           4.3094288031168e-11 + 3.8999337144e-16 * R, 2.45717708544e-18 + 9.5374651551168e-21 * R,
                           2.45717708544e-28 * R},
                          f);
}

cplx toneAnalog(double bass, double middle, double treble, double f)
{
    // Treble splits 50k between Rt1 and Rt2. Middle and treble are used unclamped, and only bass
    // is clamped, which mirrors the ClampsBassOnly test.
    const double Rt1 = 50000 * treble, Rt2 = 50000 * (1 - treble), Rm = 5000 * middle;
    const double Rb = 200000 * taper(std::clamp(bass, 0.0, 1.0)) + 5000 * (1 - middle);
    const double N1 = 0.01 * Rb + 0.02 * Rm;
    const double N2 =
        4.4e-7 * (Rt1 + Rb + Rm) + 2.2e-11 * Rb * (Rt1 + Rt2) + 4.4e-11 * Rm * (Rt1 + Rt2) + 1e-9 * Rb * Rm;
    const double N3 = 2.2e-14 * Rb * (Rt1 + Rm) + 2.2e-18 * Rb * Rm * (Rt1 + Rt2);
    const double D0 = 100000 + Rt1 + Rb + Rm;
    const double D1 = 200 + 0.00222 * Rt1 + 0.00022 * Rt2 + 0.012 * Rb + 0.022 * Rm + 1e-7 * Rt1 * Rb + 2e-7 * Rt1 * Rm
        + 1e-7 * Rb * Rm + 2.2e-9 * Rt2 * (Rt1 + Rb + Rm);
    const double D2 = 4.4e-7 * (Rt1 + Rt2 + Rm) + 1.022e-5 * Rb + 1.22e-10 * Rt1 * Rb + 4.4e-11 * Rt1 * Rm
        + 4.4e-12 * Rt1 * Rt2 + 2.64e-11 * Rt2 * Rb + 4.84e-11 * Rt2 * Rm + 1.1e-9 * Rb * Rm + 1e-14 * Rt1 * Rb * Rm
        + 2.2e-16 * Rt2 * Rb * Rm + 4.4e-16 * Rt1 * Rt2 * Rm + 2.2e-16 * Rt1 * Rt2 * Rb;
    const double D3 = 2.2e-14 * Rb * (Rt1 + Rt2 + Rm) + 2.2e-18 * Rt1 * Rb * Rm + 2.42e-18 * Rt2 * Rb * Rm
        + 2.2e-19 * Rt1 * Rt2 * Rb + 2.2e-23 * Rt1 * Rt2 * Rb * Rm;
    // The zero constant term in the numerator makes the response vanish at DC.
    return analogResponse({0.0, N1, N2, N3}, {D0, D1, D2, D3}, f);
}

void expectRelativelyNear(cplx actual, cplx expected, double tolerance, const char* what, double f)
{
    // Compares the size of the complex difference, so phase errors count as well as magnitude
    // errors.
    EXPECT_LE(std::abs(actual - expected), tolerance * std::abs(expected)) << what << " at " << f << " Hz";
}
} // namespace

TEST(PotentiometerTaper, FollowsTheCubicLaw)
{
    for (float v : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f})
        EXPECT_NEAR(potentiometerTaper(v), taper(v), 2e-7) << v;
    EXPECT_EQ(potentiometerTaper(0.0f), 0.0f);
    EXPECT_NEAR(potentiometerTaper(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(potentiometerTaper(0.5f), 0.21975f, 1e-6f);
    // No clamping of its own.
    EXPECT_NEAR(potentiometerTaper(2.0f), taper(2.0), 1e-5);
}

TEST(GainFilter, StatedMagnitudesAtOneKilohertz)
{
    struct Case
    {
        float gain;
        double magnitude;
    };
    // Magnitudes at 1 kHz for the minimum, middle and maximum gain, each checked within 1%.
    for (const Case& c : {Case{0.0f, 0.54}, Case{0.5f, 5.5}, Case{1.0f, 22.6}})
    {
        const auto taps = grindvale::gainFilterTaps(48000.0, c.gain);
        EXPECT_NEAR(std::abs(directResponse(taps.data(), 3, 1000.0, 48000.0)), c.magnitude, 0.01 * c.magnitude)
            << "Gain " << c.gain;
    }
}

TEST(GainFilter, IsTheBilinearImageOfTheCircuit)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (float gain : {0.0f, 0.3f, 0.5f, 1.0f})
        {
            const auto taps = grindvale::gainFilterTaps(rate, gain);
            // The 1 Hz point checks the near-DC gain, and 15 kHz checks the top of the band.
            for (double f : {1.0, 100.0, 1000.0, 5000.0, 15000.0})
                expectRelativelyNear(directResponse(taps.data(), 3, f, rate), gainAnalog(gain, warpedAnalog(f, rate)),
                                     1e-7, "gain filter", f);
        }
}

TEST(GainFilter, InvertsAndClampsTheKnob)
{
    const auto zero = grindvale::gainFilterTaps(48000.0, 0.0f);
    const auto full = grindvale::gainFilterTaps(48000.0, 1.0f);
    // At DC: -R/58200 with R = 1200 and 51200.
    EXPECT_NEAR(directResponse(zero.data(), 3, 0.0, 48000.0).real(), -1200.0 / 58200.0, 1e-9);
    EXPECT_NEAR(directResponse(full.data(), 3, 0.0, 48000.0).real(), -51200.0 / 58200.0, 1e-9);

    // Out-of-range knobs must give exactly the taps of the clamped value.
    EXPECT_EQ(grindvale::gainFilterTaps(48000.0, -0.5f), zero);
    EXPECT_EQ(grindvale::gainFilterTaps(48000.0, 1.7f), full);
}

TEST(InterstageFilter, StatedMagnitudesAndInversion)
{
    // Rate 12 × 48 kHz = 576 kHz.
    const double rate = 12 * 48000.0;
    const auto taps = grindvale::interstageFilterTaps(rate);
    struct Case
    {
        double f, magnitude;
    };
    for (const Case& c : {Case{10, 3.3}, Case{100, 6.7}, Case{1000, 10.9}, Case{3000, 13.7}, Case{10000, 10.3}})
    {
        const cplx h = directResponse(taps.data(), 5, c.f, rate);
        EXPECT_NEAR(std::abs(h), c.magnitude, 0.015 * c.magnitude) << c.f;
        expectRelativelyNear(h, interstageAnalog(warpedAnalog(c.f, rate)), 1e-6, "interstage", c.f);
    }
    // No DC path; in the pass band the output has the opposite sign (phase near 180 degrees).
    EXPECT_LT(std::abs(directResponse(taps.data(), 5, 0.0, rate)), 1e-7);
    // A phase above 2.5 rad (about 143°) confirms the inversion.
    EXPECT_GT(std::fabs(std::arg(directResponse(taps.data(), 5, 1000.0, rate))), 2.5);
}

TEST(InputAndPostFilters, StatedCornersAndGains)
{
    const double rate = 48000.0;
    const auto input = grindvale::inputFilterTaps(rate);
    // About 1.962. The input filter is a high-pass that rises to this gain at Nyquist and is 3 dB
    // down at 7.2 Hz.
    const double highGain = 0.08668116061983255 / 0.04418000031591873;
    EXPECT_NEAR(std::abs(directResponse(input.data(), 1, 0.0, rate)), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(directResponse(input.data(), 1, rate / 2, rate)), highGain, 1e-9);
    EXPECT_NEAR(std::abs(directResponse(input.data(), 1, 7.2, rate)), highGain / std::sqrt(2.0), 0.01 * highGain);

    const auto post = postFilterTaps(rate);
    // The analog shelf (86000 + 1.452 s)/(20000 + 1.452 s) gives 4.3 at DC. The bilinear map sends
    // infinite frequency to Nyquist, where the gain is exactly 1.
    EXPECT_NEAR(directResponse(post.data(), 1, 0.0, rate).real(), 4.3, 1e-9);
    EXPECT_NEAR(directResponse(post.data(), 1, rate / 2, rate).real(), 1.0, 1e-9);
    // The pole at 20000/1.452 ≈ 13774 rad/s ≈ 2192 Hz and the zero at 86000/1.452 ≈ 59229 rad/s ≈
    // 9427 Hz give the chosen frequencies.
    for (double f : {100.0, 2190.0, 9430.0, 20000.0})
        expectRelativelyNear(directResponse(post.data(), 1, f, rate),
                             analogResponse({86000.0, 1.452}, {20000.0, 1.452}, warpedAnalog(f, rate)), 1e-9, "post",
                             f);

    const double over = 12 * 48000.0;
    const auto lowPass = grindvale::interstageLowPassTaps(over);
    EXPECT_NEAR(directResponse(lowPass.data(), 1, 0.0, over).real(), 1.0, 1e-12);
    // Unity at DC, with the −3 dB point near 4255 Hz.
    EXPECT_NEAR(std::abs(directResponse(lowPass.data(), 1, 4255.0, over)), 1.0 / std::sqrt(2.0), 2e-3);
}

TEST(ToneStack, IsTheBilinearImageOfTheCircuit)
{
    struct Knobs
    {
        float bass, middle, treble;
    };
    // The middle value of 1.5 exercises the unclamped middle pot.
    for (const Knobs& k : {Knobs{0.5f, 0.5f, 0.5f}, Knobs{0.0f, 0.0f, 0.0f}, Knobs{1.0f, 1.0f, 1.0f},
                           Knobs{0.2f, 0.9f, 0.1f}, Knobs{0.5f, 1.5f, 0.5f}})
    {
        const auto taps = toneStackTaps(48000.0, k.bass, k.middle, k.treble);
        for (double f : {20.0, 100.0, 700.0, 3000.0, 12000.0})
            expectRelativelyNear(directResponse(taps.data(), 3, f, 48000.0),
                                 toneAnalog(k.bass, k.middle, k.treble, warpedAnalog(f, 48000.0)), 1e-7, "tone stack",
                                 f);
        EXPECT_LT(std::abs(directResponse(taps.data(), 3, 0.0, 48000.0)), 1e-9);
    }
}

TEST(ToneStack, ClampsBassOnly)
{
    EXPECT_EQ(toneStackTaps(48000.0, 1.5f, 0.5f, 0.5f), toneStackTaps(48000.0, 1.0f, 0.5f, 0.5f));
    EXPECT_EQ(toneStackTaps(48000.0, -1.0f, 0.5f, 0.5f), toneStackTaps(48000.0, 0.0f, 0.5f, 0.5f));
    EXPECT_NE(toneStackTaps(48000.0, 0.5f, 1.5f, 0.5f), toneStackTaps(48000.0, 0.5f, 1.0f, 0.5f));
    EXPECT_NE(toneStackTaps(48000.0, 0.5f, 0.5f, 1.2f), toneStackTaps(48000.0, 0.5f, 0.5f, 1.0f));
}

TEST(AntiAliasFilter, PassBandCornerAndStopBand)
{
    struct Case
    {
        double rate;
        double cornerLow, cornerHigh;
    };
    // At 12 × 44.1 kHz the corner band is narrower than at the other rates.
    const Case cases[] = {{12 * 44100.0, 12800, 12900},
                          {12 * 48000.0, 12000, 12900},
                          {6 * 96000.0, 12000, 12900},
                          {3 * 192000.0, 12000, 12900},
                          {6 * 88200.0, 12000, 12900}};
    for (const Case& c : cases)
    {
        // Passes a gain of 1. The taps form four sections evaluated as a cascade.
        const auto taps = antiAliasTaps(c.rate, 1);
        for (double f = 0.0; f <= 10000.0; f += 25.0)
            ASSERT_LE(std::fabs(dB(cascadeResponse(taps.data(), 4, f, c.rate))), 0.01) << c.rate << " @ " << f;

        // Searches upward from 10 kHz in 1 Hz steps for the first point below −3 dB.
        double corner = 10000.0;
        while (dB(cascadeResponse(taps.data(), 4, corner, c.rate)) > -3.0)
            corner += 1.0;
        EXPECT_GE(corner, c.cornerLow) << c.rate;
        EXPECT_LE(corner, c.cornerHigh) << c.rate;

        // From 18 kHz to Nyquist in 37 Hz steps, every point must be at least 69.9 dB down.
        for (double f = 18000.0; f <= c.rate / 2; f += 37.0)
            ASSERT_LE(dB(cascadeResponse(taps.data(), 4, f, c.rate)), -69.9) << c.rate << " @ " << f;
    }
}

TEST(AntiAliasFilter, GainScalesOnlyTheFirstSectionsNumerator)
{
    const double rate = 12 * 44100.0;
    const auto unity = antiAliasTaps(rate, 1);
    const auto twelve = antiAliasTaps(rate, 12);
    for (int k = 0; k < 24; ++k)
        EXPECT_DOUBLE_EQ(twelve[k], k < 3 ? 12.0 * unity[k] : unity[k]) << k;
    // A gain of zero or a negative gain gives the same taps as a gain of 1.
    EXPECT_EQ(antiAliasTaps(rate, 0), unity);
    EXPECT_EQ(antiAliasTaps(rate, -4), unity);
    // A gain of 12 appears as 12 at 1 kHz, within 0.12%.
    EXPECT_NEAR(std::abs(cascadeResponse(twelve.data(), 4, 1000.0, rate)), 12.0, 12.0 * 0.0012);
}
