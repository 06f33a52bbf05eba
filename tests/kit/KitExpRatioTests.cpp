// The ratio of exponentials in one pass, against its definition: the eleven separate vector calls
// (MulC, Threshold_GTAbs, Exp, MulC, AddC; MulC, Threshold_GTAbs, Exp, AddC; Div, AddC), bit for bit.

#include "ZKit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();

struct Curve
{
    const char* name;
    float a1, a2, a3, a4, a5, a6;
};

// The pedals' clipping curves (small a2, a4 around -2), one whose both arguments reach the limit
// on both sides, and one whose denominator reaches zero (a5 = -1 at x = 0).
const Curve curves[] = {
    {"first pedal, stage 1", -1.699387f, 0.002027f, 0.9748273f, -2.167607f, 0.4777365f, 1.780017f},
    {"second pedal, stage 2", -5.053084f, 0.059869f, 4.941823f, -1.552073f, 0.4507014f, 0.489068f},
    {"steep both ways", 0.75f, 3.1f, -0.5f, -2.9f, 0.25f, -0.125f},
    {"zero denominator", 1.0f, 1.0f, 0.0f, 1.0f, -1.0f, 0.0f},
};

std::vector<float> definition(std::vector<float> x, const Curve& c, float limit)
{
    const int n = static_cast<int>(x.size());
    std::vector<float> t1(x.size()), t2(x.size());
    ippsMulC_32f(x.data(), c.a2, t1.data(), n);
    ippsThreshold_GTAbs_32f_I(t1.data(), n, limit);
    ippsExp_32f_I(t1.data(), n);
    ippsMulC_32f_I(c.a1, t1.data(), n);
    ippsAddC_32f_I(c.a3, t1.data(), n);
    ippsMulC_32f(x.data(), c.a4, t2.data(), n);
    ippsThreshold_GTAbs_32f_I(t2.data(), n, limit);
    ippsExp_32f_I(t2.data(), n);
    ippsAddC_32f_I(c.a5, t2.data(), n);
    ippsDiv_32f(t2.data(), t1.data(), x.data(), n);
    ippsAddC_32f_I(c.a6, x.data(), n);
    return x;
}

// A dense sweep past every limit in use, and the special values; an odd length leaves a scalar
// tail after any vector width.
std::vector<float> inputs()
{
    std::vector<float> x;
    for (float v = -3000.0f; v <= 3000.0f; v += 0.731f)
        x.push_back(v);
    for (float v = -40.0f; v <= 40.0f; v += 0.0137f)
        x.push_back(v);
    x.insert(x.end(),
             {0.0f, -0.0f, infinity, -infinity, quietNaN, -quietNaN, FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN,
              std::numeric_limits<float>::denorm_min(), 1e30f, -1e30f, 70.0f, -70.0f, 80.0f, 89.0f});
    if (x.size() % 2 == 0)
        x.push_back(0.5f);
    return x;
}

bool bitIdentical(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}
} // namespace

TEST(KitExpRatio, EqualsTheElevenCallsBitForBit)
{
    // 70 is the waveshapers' limit; the others take exp's arguments to and past its own range ends
    // (subnormal results, overflow to infinity, and the infinite ratios that follow).
    const float limits[] = {0.0f, 1.0f, 70.0f, 80.0f, 80.5f, 88.0f, 100.0f, 200.0f, infinity};
    const std::vector<float> x = inputs();
    for (const Curve& c : curves)
        for (float limit : limits)
        {
            SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string(limit));
            std::vector<float> y = x;
            ASSERT_EQ(
                ippsExpRatio_32f_I(y.data(), static_cast<int>(y.size()), c.a1, c.a2, c.a3, c.a4, c.a5, c.a6, limit),
                ippStsNoErr);
            const std::vector<float> want = definition(x, c, limit);
            ASSERT_TRUE(bitIdentical(y, want));
        }
}

TEST(KitExpRatio, EveryLengthAndOffset)
{
    // Lengths and starting points around the vector widths: each element gets the same result
    // wherever it lies.
    const Curve& c = curves[0];
    const std::vector<float> x = inputs();
    const std::vector<float> want = definition(x, c, 70.0f);
    for (int offset : {0, 1, 3, 5})
        for (int n = 1; n <= 37; ++n)
        {
            std::vector<float> y = x;
            ASSERT_EQ(ippsExpRatio_32f_I(y.data() + offset, n, c.a1, c.a2, c.a3, c.a4, c.a5, c.a6, 70.0f), ippStsNoErr);
            for (int i = 0; i < static_cast<int>(x.size()); ++i)
            {
                const bool inside = i >= offset && i < offset + n;
                const float expected = inside ? want[i] : x[i];
                ASSERT_EQ(std::memcmp(&y[i], &expected, sizeof(float)), 0)
                    << "offset " << offset << ", length " << n << ", element " << i;
            }
        }
}

TEST(KitExpRatio, BadArgumentsChangeNothing)
{
    std::vector<float> x = {1.0f, -2.0f, 3.0f};
    const std::vector<float> before = x;
    const Curve& c = curves[0];
    EXPECT_EQ(ippsExpRatio_32f_I(nullptr, 3, c.a1, c.a2, c.a3, c.a4, c.a5, c.a6, 70.0f), ippStsNullPtrErr);
    EXPECT_EQ(ippsExpRatio_32f_I(x.data(), 0, c.a1, c.a2, c.a3, c.a4, c.a5, c.a6, 70.0f), ippStsSizeErr);
    EXPECT_EQ(ippsExpRatio_32f_I(x.data(), -1, c.a1, c.a2, c.a3, c.a4, c.a5, c.a6, 70.0f), ippStsSizeErr);
    EXPECT_EQ(ippsExpRatio_32f_I(x.data(), 3, c.a1, c.a2, c.a3, c.a4, c.a5, c.a6, -1.0f), ippStsBadArgErr);
    EXPECT_EQ(ippsExpRatio_32f_I(x.data(), 3, c.a1, c.a2, c.a3, c.a4, c.a5, c.a6, quietNaN), ippStsBadArgErr);
    EXPECT_TRUE(bitIdentical(x, before));
}
