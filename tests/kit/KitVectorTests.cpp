// Memory and vector operations of the signal kit, each checked against its definition.

#include "ZKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Used as inputs and expected results in the threshold, divide and max tests.
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();

// Lengths that leave a scalar tail after any vector width the kit might use.
constexpr int oddLength = 37;

// A scaled sine plus a small linear drift gives values that vary in sign and size and rarely
// repeat. Different scale and shift values give the independent a, b and prior vectors.
std::vector<float> pattern(int n, float scale, float shift)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = scale * static_cast<float>(std::sin(0.7 * i + shift)) + 0.01f * static_cast<float>(i);
    return v;
}

// Compares the bit patterns, so -0 and +0 count as different and a NaN matches an identical NaN.
// Plain == would get both of these wrong for the tests that use this.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- allocation ---------------------------------------------------------------------------------

TEST(KitMemory, AllocationsAreAlignedAndUsable)
{
    // The sizes include counts whose byte totals are not multiples of 64.
    for (int n : {1, 3, 17, 64, 1000, 100000})
    {
        SCOPED_TRACE(n);
        Ipp32f* f = ippsMalloc_32f(n);
        Ipp64f* d = ippsMalloc_64f(n);
        Ipp8u* b = ippsMalloc_8u(n);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(b, nullptr);
        // Each allocator, whatever its element type, must return a 64-byte-aligned block.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f) % 64, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(d) % 64, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
        // The whole requested size is ours (a sanitizer build checks the bounds).
        std::memset(f, 0x5a, static_cast<std::size_t>(n) * sizeof(Ipp32f));
        std::memset(d, 0x5a, static_cast<std::size_t>(n) * sizeof(Ipp64f));
        std::memset(b, 0x5a, static_cast<std::size_t>(n));
        ippsFree(f);
        ippsFree(d);
        ippsFree(b);
    }
}

TEST(KitMemory, NonPositiveSizesGiveNull)
{
    for (int n : {0, -1, -64, std::numeric_limits<int>::min()})
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(ippsMalloc_32f(n), nullptr);
        EXPECT_EQ(ippsMalloc_64f(n), nullptr);
        EXPECT_EQ(ippsMalloc_8u(n), nullptr);
    }
    // Freeing null must return without effect.
    ippsFree(nullptr); // allowed, does nothing
}

TEST(KitMemory, InitSucceeds)
{
    // A second call must also succeed.
    EXPECT_EQ(ippInit(), ippStsNoErr);
    EXPECT_EQ(ippInit(), ippStsNoErr);
}

// ---- elementwise operations against their definitions -------------------------------------------

struct ElementwiseCase
{
    std::string name;
    // Runs the operation on (a, b, out) with n elements; `out` holds its own prior contents.
    std::function<IppStatus(const float* a, const float* b, float* out, int n)> run;
    // The definition for one element: inputs a, b and the prior output value.
    std::function<float(float a, float b, float prior)> expected;
};

// Each case pairs a kit call with its per-element definition. Exp and Ramp have no per-element
// definition, so the definition test skips them, but they still take part in the size and null
// tests. The Div definition is b / a because the kit divides the second source by the first. The
// "_I" forms are defined on the prior output value.
std::vector<ElementwiseCase> elementwiseCases()
{
    const float v = 1.75f;
    return {
        {"Set", [=](const float*, const float*, float* o, int n) { return ippsSet_32f(v, o, n); },
         [=](float, float, float) { return v; }},
        {"Zero", [](const float*, const float*, float* o, int n) { return ippsZero_32f(o, n); },
         [](float, float, float) { return 0.0f; }},
        {"Copy", [](const float* a, const float*, float* o, int n) { return ippsCopy_32f(a, o, n); },
         [](float a, float, float) { return a; }},
        {"MulC", [=](const float* a, const float*, float* o, int n) { return ippsMulC_32f(a, v, o, n); },
         [=](float a, float, float) { return a * v; }},
        {"MulC_I", [=](const float*, const float*, float* o, int n) { return ippsMulC_32f_I(v, o, n); },
         [=](float, float, float p) { return p * v; }},
        {"Mul_I", [](const float* a, const float*, float* o, int n) { return ippsMul_32f_I(a, o, n); },
         [](float a, float, float p) { return p * a; }},
        {"Add_I", [](const float* a, const float*, float* o, int n) { return ippsAdd_32f_I(a, o, n); },
         [](float a, float, float p) { return p + a; }},
        {"AddC_I", [=](const float*, const float*, float* o, int n) { return ippsAddC_32f_I(v, o, n); },
         [=](float, float, float p) { return p + v; }},
        {"SubCRev", [=](const float* a, const float*, float* o, int n) { return ippsSubCRev_32f(a, v, o, n); },
         [=](float a, float, float) { return v - a; }},
        {"Div", [](const float* a, const float* b, float* o, int n) { return ippsDiv_32f(a, b, o, n); },
         [](float a, float b, float) { return b / a; }},
        {"AddProduct", [](const float* a, const float* b, float* o, int n) { return ippsAddProduct_32f(a, b, o, n); },
         [](float a, float b, float p)
         {
             // Storing into a volatile float forces the product to be rounded to float before the
             // add, so it cannot be contracted into a fused multiply-add.
             volatile float product = a * b; // rounded on its own
             return p + product;
         }},
        {"Exp", [](const float*, const float*, float* o, int n) { return ippsExp_32f_I(o, n); }, nullptr},
        {"Threshold", [](const float*, const float*, float* o, int n) { return ippsThreshold_GTAbs_32f_I(o, n, 0.5f); },
         [](float, float, float p) { return std::fabs(p) > 0.5f ? std::copysign(0.5f, p) : p; }},
        {"Threshold_LT", [](const float*, const float*, float* o, int n) { return ippsThreshold_LT_32f_I(o, n, 2.5f); },
         [](float, float, float p) { return p < 2.5f ? 2.5f : p; }},
        {"Ramp", [](const float*, const float*, float* o, int n) { return ippsVectorRamp_32f(o, n, 0.3f, -0.07f); },
         nullptr},
    };
}

TEST(KitVector, ElementwiseOperationsFollowTheirDefinitions)
{
    const std::vector<float> a = pattern(oddLength, 3.0f, 0.1f);
    const std::vector<float> b = pattern(oddLength, 5.0f, 1.3f);
    const std::vector<float> prior = pattern(oddLength, 2.0f, 2.9f);
    for (const ElementwiseCase& c : elementwiseCases())
    {
        if (!c.expected)
            continue;
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy of prior, so no case feeds on another's result.
        std::vector<float> out = prior;
        ASSERT_EQ(c.run(a.data(), b.data(), out.data(), oddLength), ippStsNoErr);
        for (int i = 0; i < oddLength; ++i)
            EXPECT_TRUE(sameBits(out[i], c.expected(a[i], b[i], prior[i]))) << "element " << i;
    }
}

TEST(KitVector, NonPositiveLengthOrNullChangesNothing)
{
    const std::vector<float> a = pattern(8, 3.0f, 0.1f);
    const std::vector<float> b = pattern(8, 5.0f, 1.3f);
    const std::vector<float> prior = pattern(8, 2.0f, 2.9f);
    for (const ElementwiseCase& c : elementwiseCases())
    {
        SCOPED_TRACE(c.name);
        // Zero and negative counts must each return the size error and leave the output byte for
        // byte as it was.
        for (int n : {0, -1, -1000})
        {
            std::vector<float> out = prior;
            EXPECT_EQ(c.run(a.data(), b.data(), out.data(), n), ippStsSizeErr) << n;
            EXPECT_EQ(std::memcmp(out.data(), prior.data(), prior.size() * sizeof(float)), 0) << n;
        }
        // A null destination with a valid length must be reported as a null-pointer error.
        EXPECT_EQ(c.run(a.data(), b.data(), nullptr, 8), ippStsNullPtrErr);
    }

    // The sentinel values 7, 4 and 9 reveal any write made by a call that fails its size check.
    float max = 7.0f;
    EXPECT_EQ(ippsMaxAbs_32f(a.data(), 0, &max), ippStsSizeErr);
    EXPECT_EQ(max, 7.0f);
    double d[2] = {4.0, 5.0};
    double mean = 9.0;
    EXPECT_EQ(ippsSet_64f(1.0, d, 0), ippStsSizeErr);
    EXPECT_EQ(ippsMean_64f(d, -2, &mean), ippStsSizeErr);
    EXPECT_EQ(d[0], 4.0);
    EXPECT_EQ(mean, 9.0);
}

TEST(KitVector, DivideTakesTheDivisorFirst)
{
    struct Case
    {
        float divisor, dividend, quotient;
    };
    // The call takes the divisor first, so {8, 2} gives 2 / 8 = 0.25. Dividing by zero gives a
    // signed infinity that follows the dividend's sign.
    const Case cases[] = {{2.0f, 8.0f, 4.0f}, {8.0f, 2.0f, 0.25f},    {-0.5f, 3.0f, -6.0f},
                          {4.0f, 0.0f, 0.0f}, {0.0f, 1.0f, infinity}, {0.0f, -1.0f, -infinity}};
    for (const Case& c : cases)
    {
        float out = 123.0f;
        ASSERT_EQ(ippsDiv_32f(&c.divisor, &c.dividend, &out, 1), ippStsNoErr);
        EXPECT_EQ(out, c.quotient) << c.dividend << " / " << c.divisor;
    }
}

TEST(KitVector, SubCRevSubtractsTheVectorFromTheConstant)
{
    const float src[3] = {3.0f, -2.0f, 10.0f};
    float out[3];
    // The results are 10 - 3 = 7, 10 - (-2) = 12 and 10 - 10 = 0.
    ASSERT_EQ(ippsSubCRev_32f(src, 10.0f, out, 3), ippStsNoErr);
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_EQ(out[1], 12.0f);
    EXPECT_EQ(out[2], 0.0f);
}

TEST(KitVector, AddProductRoundsTheProductBeforeAdding)
{
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 rounds to 1 + 2^-11 in float (a tie, to even); adding
    // -(1 + 2^-11) then gives exactly 0. A fused multiply-add would keep the 2^-24.
    const float a = 1.0f + std::ldexp(1.0f, -12);
    // Every element is the same and the length is odd, so both the vector path and any scalar tail
    // must round the same way.
    std::vector<float> src(oddLength, a);
    std::vector<float> acc(oddLength, -(1.0f + std::ldexp(1.0f, -11)));
    ASSERT_EQ(ippsAddProduct_32f(src.data(), src.data(), acc.data(), oddLength), ippStsNoErr);
    for (float v : acc)
        EXPECT_EQ(v, 0.0f);
}

TEST(KitVector, ThresholdLimitsMagnitudeAndKeepsSign)
{
    struct Case
    {
        float in, out;
    };
    // With level 70, any magnitude above 70, including infinities, is clamped to ±70, while
    // exactly ±70 passes unchanged. The signbit check also requires -0 to stay -0.
    const Case cases[] = {{5.0f, 5.0f},      {-5.0f, -5.0f},      {70.0f, 70.0f}, {-70.0f, -70.0f},
                          {70.5f, 70.0f},    {-100.0f, -70.0f},   {1e30f, 70.0f}, {-1e30f, -70.0f},
                          {infinity, 70.0f}, {-infinity, -70.0f}, {0.0f, 0.0f},   {-0.0f, -0.0f}};
    std::vector<float> v;
    for (const Case& c : cases)
        v.push_back(c.in);
    v.push_back(quietNaN);
    ASSERT_EQ(ippsThreshold_GTAbs_32f_I(v.data(), static_cast<int>(v.size()), 70.0f), ippStsNoErr);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(v[i], cases[i].out) << cases[i].in;
        EXPECT_EQ(std::signbit(v[i]), std::signbit(cases[i].in)) << cases[i].in;
    }
    EXPECT_TRUE(std::isnan(v.back()));
}

TEST(KitVector, ThresholdLTRaisesWhatLiesBelowTheLevelAndPassesNaN)
{
    // Anything below -16, including -inf, is raised to exactly -16, while -16 itself is kept. The
    // NaN must come back bit for bit.
    const float in[] = {-1e30f, -infinity, -16.5f, -16.0f, -15.5f, 0.0f, 3.0f, infinity, quietNaN};
    const float out[] = {-16.0f, -16.0f, -16.0f, -16.0f, -15.5f, 0.0f, 3.0f, infinity, quietNaN};
    std::vector<float> v(std::begin(in), std::end(in));
    ASSERT_EQ(ippsThreshold_LT_32f_I(v.data(), static_cast<int>(v.size()), -16.0f), ippStsNoErr);
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_TRUE(sameBits(v[i], out[i])) << in[i];
}

TEST(KitVector, ThresholdRefusesANegativeLevel)
{
    float v[2] = {3.0f, -4.0f};
    // A negative level or a NaN level is refused, and v must be left unchanged.
    EXPECT_EQ(ippsThreshold_GTAbs_32f_I(v, 2, -1.0f), ippStsBadArgErr);
    EXPECT_EQ(ippsThreshold_GTAbs_32f_I(v, 2, quietNaN), ippStsBadArgErr);
    EXPECT_EQ(v[0], 3.0f);
    EXPECT_EQ(v[1], -4.0f);
}

TEST(KitVector, RampIsOffsetPlusRoundedSlopeTimesIndex)
{
    struct Case
    {
        float offset, slope;
    };
    // The shell's gain ramp: start 0.75, step 0.1875 per sample; and awkward non-dyadic steps.
    const Case cases[] = {{0.75f, 0.1875f}, {0.0f, 1.0f}, {1.5f, -0.3f}, {0.1f, 1.0f / 3.0f}, {-2.0f, 1e-4f}};
    const int n = 1000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << " + " << c.slope << " i");
        std::vector<float> out(n);
        ASSERT_EQ(ippsVectorRamp_32f(out.data(), n, c.offset, c.slope), ippStsNoErr);
        for (int i = 0; i < n; ++i)
        {
            // The expected value is offset + float(slope * i). The volatile makes the product
            // round to float before the add, so a fused or accumulated ramp would not match
            // bitwise.
            volatile float step = c.slope * static_cast<float>(i);
            const float expected = c.offset + step;
            ASSERT_TRUE(sameBits(out[i], expected)) << "element " << i;
            // ...and that is within float rounding of the exact line.
            const double exact = static_cast<double>(c.offset) + static_cast<double>(c.slope) * i;
            // The tolerance is 1e-6 times (|exact| + |slope|·i + 1), which covers the two float
            // roundings.
            EXPECT_NEAR(out[i], exact, 1e-6 * (std::fabs(exact) + std::fabs(c.slope) * i + 1.0));
        }
    }
    float four[4];
    // With 0.75 + 0.1875·i, every value is exact in binary: 0.9375, 1.125 and 1.3125.
    ASSERT_EQ(ippsVectorRamp_32f(four, 4, 0.75f, 0.1875f), ippStsNoErr);
    EXPECT_EQ(four[0], 0.75f);
    EXPECT_EQ(four[1], 0.9375f);
    EXPECT_EQ(four[2], 1.125f);
    EXPECT_EQ(four[3], 1.3125f);
}

TEST(KitVector, MaxAbsFindsTheLargestMagnitude)
{
    struct Case
    {
        std::vector<float> values;
        float max;
    };
    // The peaks sit at the last or first of 1001 elements, so the scan must cover both ends.
    std::vector<float> longWithPeakAtEnd(1001, 0.5f);
    longWithPeakAtEnd.back() = -2.5f;
    std::vector<float> longWithPeakAtStart(1001, -0.25f);
    longWithPeakAtStart.front() = 3.0f;
    const Case cases[] = {
        {{1.0f, -3.0f, 2.0f}, 3.0f},         {{-0.0f}, 0.0f},           {{0.0f, -1e-42f}, 1e-42f}, // subnormal
        {{1.0f, -infinity, 2.0f}, infinity}, {longWithPeakAtEnd, 2.5f}, {longWithPeakAtStart, 3.0f},
    };
    for (const Case& c : cases)
    {
        // Starting max at -1 shows whether it was written. The result must never carry a sign bit:
        // -0 gives +0 and -inf gives +inf.
        float max = -1.0f;
        ASSERT_EQ(ippsMaxAbs_32f(c.values.data(), static_cast<int>(c.values.size()), &max), ippStsNoErr);
        EXPECT_EQ(max, c.max);
        EXPECT_FALSE(std::signbit(max));
    }
}

TEST(KitVector, DoubleSetAndMean)
{
    std::vector<double> d(oddLength, -1.0);
    // Filling oddLength - 1 elements must leave the last one at -1.
    ASSERT_EQ(ippsSet_64f(0.125, d.data(), oddLength - 1), ippStsNoErr);
    for (int i = 0; i < oddLength - 1; ++i)
        EXPECT_EQ(d[i], 0.125);
    EXPECT_EQ(d.back(), -1.0);

    struct Case
    {
        std::vector<double> values;
    };
    const Case cases[] = {
        {{1.0, 2.0, 3.0, 4.0}},
        {{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}},
        // Cancellation makes the order of the additions visible: in index order the first two
        // ones are lost against 1e16 and the mean is 1/5, not the exact 4/5.
        {{1e16, 1.0, 1.0, -1e16, 1.0}},
    };
    for (const Case& c : cases)
    {
        // The reference adds in index order and divides once. The kit's mean must equal it
        // exactly, so it has to add in the same order.
        double sum = 0.0;
        for (double v : c.values)
            sum += v;
        const int n = static_cast<int>(c.values.size());
        double mean = 0.0;
        ASSERT_EQ(ippsMean_64f(c.values.data(), n, &mean), ippStsNoErr);
        EXPECT_EQ(mean, sum / n);
    }
}

TEST(KitVector, OutOfPlaceFormsWorkInPlace)
{
    const std::vector<float> a = pattern(oddLength, 3.0f, 0.1f);
    std::vector<float> v = a;
    // The source and destination are the same buffer, so each element must be read before it is
    // overwritten.
    ASSERT_EQ(ippsMulC_32f(v.data(), -1.5f, v.data(), oddLength), ippStsNoErr);
    for (int i = 0; i < oddLength; ++i)
        EXPECT_EQ(v[i], a[i] * -1.5f);
    v = a;
    ASSERT_EQ(ippsSubCRev_32f(v.data(), 2.0f, v.data(), oddLength), ippStsNoErr);
    for (int i = 0; i < oddLength; ++i)
        EXPECT_EQ(v[i], 2.0f - a[i]);
}
} // namespace
