/*
 * Checks waveshaperStage, which rewrites a float block in place with (a1 e^(a2 x) + a3) / (e^(a4
 * x) + a5) + a6 and clamps each exponent argument to ±70. The output is compared with a
 * double-precision reference curve for both coefficient sets. It is also compared bit for bit with
 * a literal chain of IPP vector calls, and with worked values at zero and in the clamped region.
 * Huge inputs must stay finite, and an empty block must stay untouched.
 */
#include "DspTestSupport.h"
#include "Waveshaper.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using namespace stompvault;

using namespace dsptest;

namespace
{
struct Coefficients
{
    // The six curve coefficients, passed to waveshaperStage in this order.
    float a1, a2, a3, a4, a5, a6;
};
// The two clipping stages of the first pedal.
constexpr Coefficients stage1 = {-1.699387f, 0.002027f, 0.9748273f, -2.167607f, 0.4777365f, 1.780017f};
constexpr Coefficients stage2 = {-1.305264f, 0.003093f, 0.5009423f, -2.268147f, 0.5585099f, 1.778089f};

double clip(double v)
{
    // Mirrors the stage's clamp of exponent arguments to ±70. exp(70) is about 2.5e30, which fits
    // in a float.
    return std::fabs(v) <= 70.0 ? v : std::copysign(70.0, v);
}

double curve(const Coefficients& c, double x)
{
    return (c.a1 * std::exp(clip(double(c.a2) * x)) + c.a3) / (std::exp(clip(double(c.a4) * x)) + c.a5) + c.a6;
}

// Takes x by value, so the stage works on a copy and the caller's vector is left unchanged.
std::vector<float> shape(const Coefficients& c, std::vector<float> x)
{
    const int n = static_cast<int>(x.size());
    waveshaperStage(x.data(), n, c.a1, c.a2, c.a3, c.a4, c.a5, c.a6);
    return x;
}
} // namespace

TEST(Waveshaper, FollowsTheCurve)
{
    std::vector<float> x;
    for (float v = -60.0f; v <= 60.0f; v += 0.37f)
        x.push_back(v);
    for (const Coefficients& c : {stage1, stage2})
    {
        const std::vector<float> y = shape(c, x);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(y[i], curve(c, x[i]), 2e-6 * (1.0 + std::fabs(curve(c, x[i])))) << x[i];
    }
}

TEST(Waveshaper, EqualsTheStepByStepVectorDefinitionExactly)
{
    // The stage is defined as eleven vector steps; merging them must not change a single bit.
    std::vector<float> x;
    for (float v = -200.0f; v <= 200.0f; v += 0.173f)
        x.push_back(v);
    // Appends signed zeros, magnitudes whose exponent arguments clamp, and 3e-39, a denormal below
    // FLT_MIN.
    x.insert(x.end(), {0.0f, -0.0f, 1e30f, -1e30f, 3e-39f});
    const int n = static_cast<int>(x.size());
    for (const Coefficients& c : {stage1, stage2})
    {
        KitBuffer t1(n), t2(n), y(n);
        ippsMulC_32f(x.data(), c.a2, t1.data, n);
        // Replaces every value whose magnitude exceeds 70 with ±70, the same clamp that clip
        // applies.
        ippsThreshold_GTAbs_32f_I(t1.data, n, 70.0f);
        ippsExp_32f_I(t1.data, n);
        ippsMulC_32f_I(c.a1, t1.data, n);
        ippsAddC_32f_I(c.a3, t1.data, n);
        ippsMulC_32f(x.data(), c.a4, t2.data, n);
        ippsThreshold_GTAbs_32f_I(t2.data, n, 70.0f);
        ippsExp_32f_I(t2.data, n);
        ippsAddC_32f_I(c.a5, t2.data, n);
        // ippsDiv_32f divides its second source by its first, so this computes t1 / t2, numerator
        // over denominator.
        ippsDiv_32f(t2.data, t1.data, y.data, n);
        ippsAddC_32f_I(c.a6, y.data, n);

        const std::vector<float> shaped = shape(c, x);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(shaped[i], y.data[i]) << x[i];
    }
}

TEST(Waveshaper, RestValueAtZero)
{
    for (const Coefficients& c : {stage1, stage2})
    {
        // At x = 0 both exponentials equal 1, which leaves (a1 + a3) / (1 + a5) + a6.
        const float expected = (c.a1 + c.a3) / (1.0f + c.a5) + c.a6;
        EXPECT_FLOAT_EQ(shape(c, {0.0f})[0], expected);
    }
}

TEST(Waveshaper, ClampedExponentsShareTheirValue)
{
    // Stage 1: a4 x = -86.7 at 40 and beyond at 50: both clamp to -70, and a2 x stays small, so the
    // two outputs differ only through the numerator.
    const std::vector<float> y = shape(stage1, {40.0f, 50.0f});
    // exp(-70) is about 4e-31, so the denominator is a5 to within float precision at both points.
    const double denominator = std::exp(-70.0) + stage1.a5;
    for (int i = 0; i < 2; ++i)
    {
        const double x = i == 0 ? 40.0 : 50.0;
        const double expected = (stage1.a1 * std::exp(double(stage1.a2) * x) + stage1.a3) / denominator + stage1.a6;
        EXPECT_NEAR(y[i], expected, 1e-5) << x;
    }
}

TEST(Waveshaper, FarBeyondTheClampStaysFinite)
{
    // a4 times FLT_MAX overflows float to infinity, so a finite result here needs the clamp to
    // catch infinities as well.
    const std::vector<float> x = {1e4f, -1e4f, 1e20f, -1e20f, FLT_MAX, -FLT_MAX};
    for (const Coefficients& c : {stage1, stage2})
    {
        const std::vector<float> y = shape(c, x);
        for (size_t i = 0; i < x.size(); ++i)
        {
            EXPECT_TRUE(std::isfinite(y[i])) << x[i];
            EXPECT_NEAR(y[i], curve(c, x[i]), 1e-5 * (1.0 + std::fabs(curve(c, x[i])))) << x[i];
        }
    }
}

TEST(Waveshaper, EmptyBlockTouchesNothing)
{
    std::vector<float> x = {0.5f, -0.5f};
    // Length zero on a two-element buffer: the stage must write nothing.
    waveshaperStage(x.data(), 0, stage1.a1, stage1.a2, stage1.a3, stage1.a4, stage1.a5, stage1.a6);
    EXPECT_EQ(x, (std::vector<float>{0.5f, -0.5f}));
}
