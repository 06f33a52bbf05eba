// The vector exp: error in ulp against the double-precision exp over dense sweeps, and the
// values at and beyond the ends of the float range.

#include "ZKit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();

// Distance of `got` from the exact exp(x), in units of the float spacing at the exact value
// (the subnormal spacing 2^-149 below the normal range). Values above the largest float count
// as exact for +inf.
double ulpError(float x, float got)
{
    const double exact = std::exp(static_cast<double>(x));
    if (exact > static_cast<double>(FLT_MAX))
        return std::isinf(got) && got > 0.0f ? 0.0 : std::numeric_limits<double>::infinity();
    int exponent = 0;
    std::frexp(exact, &exponent); // exact = m 2^exponent, m in [0.5, 1)
    const double ulp = std::ldexp(1.0, std::max(exponent - 24, -149));
    return std::fabs(static_cast<double>(got) - exact) / ulp;
}

struct Worst
{
    double error = 0.0;
    float at = 0.0f;
};

Worst sweep(const std::vector<float>& xs)
{
    std::vector<float> y = xs;
    EXPECT_EQ(ippsExp_32f_I(y.data(), static_cast<int>(y.size())), ippStsNoErr);
    Worst w;
    for (std::size_t i = 0; i < xs.size(); ++i)
    {
        const double e = ulpError(xs[i], y[i]);
        if (!(e <= w.error)) // also catches NaN
        {
            w.error = e;
            w.at = xs[i];
        }
    }
    return w;
}

constexpr double maxUlp = 2.0;

TEST(KitExp, DenseSweepOfTheWaveshaperRange)
{
    // Arguments reach the exp clamped to |x| <= 70; one million evenly spaced points.
    const int n = 1 << 20;
    std::vector<float> xs(n);
    for (int i = 0; i < n; ++i)
        xs[i] = -70.0f + 140.0f * static_cast<float>(i) / static_cast<float>(n - 1);
    const Worst w = sweep(xs);
    EXPECT_LE(w.error, maxUlp) << "at x = " << w.at;
}

TEST(KitExp, DenseSweepOfTheWholeFloatRange)
{
    // A sample of every region of the float line, bit pattern by bit pattern (both signs, tiny
    // and huge magnitudes, arguments with subnormal and overflowing results), plus a dense pass
    // over the arguments whose results are finite and non-zero.
    std::vector<float> xs;
    xs.reserve(2'200'000);
    for (std::uint64_t u = 0; u < (std::uint64_t{1} << 32); u += 4099)
    {
        const auto bits = static_cast<std::uint32_t>(u);
        float x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isnan(x))
            xs.push_back(x);
    }
    const int dense = 1 << 20;
    for (int i = 0; i < dense; ++i)
        xs.push_back(-104.0f + 193.0f * static_cast<float>(i) / static_cast<float>(dense - 1));
    const Worst w = sweep(xs);
    EXPECT_LE(w.error, maxUlp) << "at x = " << w.at;
}

TEST(KitExp, SpecialValues)
{
    struct Case
    {
        float x;
        float expected;
    };
    const float tinySubnormal = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {0.0f, 1.0f},      {-0.0f, 1.0f},     {tinySubnormal, 1.0f}, {-tinySubnormal, 1.0f}, {infinity, infinity},
        {-infinity, 0.0f}, {89.0f, infinity}, {100.0f, infinity},    {1e30f, infinity},      {FLT_MAX, infinity},
        {-104.0f, 0.0f},   {-200.0f, 0.0f},   {-1e30f, 0.0f},        {-FLT_MAX, 0.0f},
    };
    std::vector<float> v;
    for (const Case& c : cases)
        v.push_back(c.x);
    ASSERT_EQ(ippsExp_32f_I(v.data(), static_cast<int>(v.size())), ippStsNoErr);
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        EXPECT_EQ(v[i], cases[i].expected) << "exp(" << cases[i].x << ")";
        EXPECT_FALSE(std::signbit(v[i])) << "exp(" << cases[i].x << ")";
    }

    float nan[3] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(), 1.0f};
    ASSERT_EQ(ippsExp_32f_I(nan, 3), ippStsNoErr);
    EXPECT_TRUE(std::isnan(nan[0]));
    EXPECT_TRUE(std::isnan(nan[1]));
    EXPECT_NEAR(nan[2], 2.7182817f, 2e-7f); // a NaN beside it does not disturb its neighbour
}

TEST(KitExp, EdgesOfTheFiniteRange)
{
    // Just inside the overflow threshold the result is finite and accurate; just past it, +inf.
    // At the bottom the results become subnormal and still carry the correct value.
    const float largestFinite = 88.72283f; // exp = 3.4028e38 < FLT_MAX
    const float firstOverflow = 88.72284f; // exp > FLT_MAX
    const float deepSubnormal = -103.0f;   // exp = 1.8e-45: the 1 or 2 x 2^-149 range
    const float shallowSubnormal = -88.0f; // exp = 6.05e-39 < FLT_MIN
    float v[4] = {largestFinite, firstOverflow, deepSubnormal, shallowSubnormal};
    ASSERT_EQ(ippsExp_32f_I(v, 4), ippStsNoErr);
    EXPECT_TRUE(std::isfinite(v[0]));
    EXPECT_LE(ulpError(largestFinite, v[0]), maxUlp);
    EXPECT_EQ(v[1], infinity);
    EXPECT_LE(ulpError(deepSubnormal, v[2]), maxUlp);
    EXPECT_GT(v[2], 0.0f);
    EXPECT_LE(ulpError(shallowSubnormal, v[3]), maxUlp);
    EXPECT_LT(v[3], FLT_MIN);
}
} // namespace
