/*
 * Checks the cabinet high-pass and low-pass tap builders against stated levels and against their
 * analog prototypes, which are evaluated at the frequency given by warpedAnalog. The response
 * helpers get the taps with a size argument of 2. The low-pass side also checks how a position
 * picks a table row, and that neighbouring rows scale consistently.
 */
#include "CabinetFilter.h"
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stompvault;

using namespace dsptest;

TEST(CabinetHighPass, StatedResponse)
{
    const double rate = 48000.0;
    const auto taps = cabinetHighPassTaps(rate);
    // Zero at DC and unity at Nyquist, so the taps form a high-pass.
    EXPECT_NEAR(std::abs(directResponse(taps.data(), 2, 0.0, rate)), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(directResponse(taps.data(), 2, rate / 2, rate)), 1.0, 1e-12);
    EXPECT_NEAR(dB(directResponse(taps.data(), 2, 50.0, rate)), -8.4, 0.1);
    EXPECT_NEAR(dB(directResponse(taps.data(), 2, 100.0, rate)), 2.4, 0.1);
    for (double f = 500.0; f < 20000.0; f += 250.0)
        EXPECT_LT(std::fabs(dB(directResponse(taps.data(), 2, f, rate))), 0.5) << f;
    for (double f : {30.0, 89.0, 300.0, 3000.0})
    {
        // Coefficients run from the constant term up. The resonance is at 1/sqrt(3.196e-6) ≈ 559
        // rad/s ≈ 89 Hz with Q ≈ 1.22, which gives the boost near 100 Hz.
        const cplx expected = analogResponse({0.0, 0.0, 3.196e-6}, {1.0, 1.47e-3, 3.196e-6}, warpedAnalog(f, rate));
        EXPECT_LT(std::abs(directResponse(taps.data(), 2, f, rate) - expected), 1e-9 * std::abs(expected)) << f;
    }
}

TEST(CabinetLowPass, MiddleVariantAtFortyEightKilohertz)
{
    const double rate = 48000.0;
    const auto taps = cabinetLowPassTaps(rate, 0.5f);
    auto level = [&](double f) { return dB(cascadeResponse(taps.data(), 2, f, rate)); };

    for (double f = 0.0; f <= 4000.0; f += 50.0)
        ASSERT_LT(std::fabs(level(f)), 0.1) << f;
    EXPECT_NEAR(level(4500.0), -1.7, 0.15);
    EXPECT_NEAR(level(5000.0), -8.0, 0.3);
    for (double f = 6000.0; f <= 24000.0; f += 20.0)
        ASSERT_LT(level(f), -28.0) << f;

    // Notches: the deepest points of the two stop-band dips.
    auto deepestBetween = [&](double lo, double hi)
    {
        // Scans in 1 Hz steps and keeps the first frequency where the level is lowest.
        double best = lo;
        for (double f = lo; f <= hi; f += 1.0)
            if (level(f) < level(best))
                best = f;
        return best;
    };
    EXPECT_NEAR(deepestBetween(5500.0, 9000.0), 6400.0, 100.0);
    EXPECT_NEAR(deepestBetween(9000.0, 20000.0), 11800.0, 150.0);
}

TEST(CabinetLowPass, TablePositionPicksTheRow)
{
    struct Case
    {
        float position;
        int row;
    };
    // The cases match truncating position × 20 and clamping to 0..19. For example, 0.53 gives
    // 10.6, which becomes row 10, and 1.0 gives 20, which becomes row 19.
    const Case cases[] = {{0.5f, 10},  {0.0f, 0},  {1.0f, 19}, {0.05f, 1},  {0.04f, 0},
                          {0.95f, 19}, {3.0f, 19}, {-0.2f, 0}, {0.53f, 10}, {0.56f, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(cabinetVariantIndex(c.position), c.row) << c.position;
}

TEST(CabinetLowPass, EveryRowIsTheBilinearImageOfItsSections)
{
    // The rows of the table in the order of the row index, to check the taps each row yields.
    const double rate = 44100.0;
    for (int row = 0; row < numCabinetVariants; ++row)
    {
        // The +0.01 puts the position 0.2 of a row past the boundary, so float rounding can't drop
        // it into the row below.
        const float position = static_cast<float>(row) / 20.0f + 0.01f;
        ASSERT_EQ(cabinetVariantIndex(position), row);
        const auto taps = cabinetLowPassTaps(rate, position);
        const CabinetVariant& v = cabinetVariants[row];
        for (double f : {200.0, 3000.0, 7000.0, 15000.0})
        {
            const double fa = warpedAnalog(f, rate);
            // Each row is two sections of the form (1 + F s + E s²)/(1 + L s + M s²).
            const cplx expected = analogResponse({1.0, v.first.F, v.first.E}, {1.0, v.first.L, v.first.M}, fa)
                * analogResponse({1.0, v.second.F, v.second.E}, {1.0, v.second.L, v.second.M}, fa);
            // The absolute 1e-12 term covers stop-band points where the expected response is near
            // zero.
            EXPECT_LT(std::abs(cascadeResponse(taps.data(), 2, f, rate) - expected), 1e-8 * std::abs(expected) + 1e-12)
                << "row " << row << " at " << f;
        }
    }
}

TEST(CabinetLowPass, TableRowsStepEveryFrequencyByTheSameRatio)
{
    // Row r + 1 is row r with all frequencies raised by the same factor: every E and M shrink by
    // one ratio, every L by its square root. A mistyped entry breaks the pattern.
    for (int row = 0; row + 1 < numCabinetVariants; ++row)
    {
        const CabinetVariant& a = cabinetVariants[row];
        const CabinetVariant& b = cabinetVariants[row + 1];
        // Scaling frequency by k divides the s² terms by k² and the s terms by k. A ratio of
        // 0.9366 means about a 3.3% rise per row.
        const double ratio = b.first.M / a.first.M;
        EXPECT_NEAR(ratio, 0.9366, 0.002) << row;
        for (double r : {b.first.E / a.first.E, b.second.E / a.second.E, b.second.M / a.second.M})
            EXPECT_NEAR(r, ratio, 2e-6) << row;
        for (double r : {b.first.L / a.first.L, b.second.L / a.second.L})
            EXPECT_NEAR(r, std::sqrt(ratio), 2e-6) << row;
        // With F = 0 each numerator is zero at s² = -1/E, giving the stop-band notches.
        EXPECT_EQ(a.first.F, 0.0);
        EXPECT_EQ(a.second.F, 0.0);
    }
    // Anchor the middle row to its printed values.
    EXPECT_EQ(cabinetVariants[10].first.E, 5.524453e-10);
    EXPECT_EQ(cabinetVariants[10].second.L, 6.227196e-05);
}
