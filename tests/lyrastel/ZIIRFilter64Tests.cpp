// The double-sample filter object: loads with and without history, the inert filter, and the
// float calls that do nothing.
#include "ZIIRFilter64.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace stompvault;

namespace
{
// A first-order low-pass of unity DC gain (b0 = b1 = 1, a0 = 3, a1 = -1) and a second one.
constexpr std::array<double, 4> lowPass{1.0, 1.0, 3.0, -1.0};
constexpr std::array<double, 4> otherLowPass{0.5, 0.5, 5.0, -4.0};

std::vector<double> ramp(int n)
{
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = 0.25 * i - 3.0;
    return v;
}
} // namespace

TEST(ZIIRFilter64, InitWithoutHistoryEqualsSetCoefficients)
{
    ZIIRFilter64_IPP a(1), b(1);
    a.init(lowPass.data(), nullptr);
    b.setCoefficients(lowPass.data());
    auto x = ramp(50), y = ramp(50);
    a.processInPlace(x.data(), 50);
    std::vector<double> out(50);
    b.process(y.data(), out.data(), 50);
    EXPECT_EQ(x, out);
    EXPECT_NE(x[10], y[10]);
}

// History read before a redesign carries on under the new taps: the next output differs from the
// old taps' only by (b0new' - b0old') x.
TEST(ZIIRFilter64, HistoryCarriesOverARedesign)
{
    ZIIRFilter64_IPP filter(1), reference(1);
    filter.setCoefficients(lowPass.data());
    reference.setCoefficients(lowPass.data());
    auto x = ramp(20);
    filter.processInPlace(x.data(), 20);
    auto xr = ramp(20);
    reference.processInPlace(xr.data(), 20);

    double history = 0.0;
    filter.getDelayLine(&history);
    EXPECT_NE(history, 0.0);
    filter.init(otherLowPass.data(), &history);

    double sample = 2.0, oldSample = 2.0;
    filter.processInPlace(&sample, 1);
    reference.processInPlace(&oldSample, 1);
    const double b0Old = lowPass[0] / lowPass[2], b0New = otherLowPass[0] / otherLowPass[2];
    EXPECT_NEAR(sample - oldSample, (b0New - b0Old) * 2.0, 1e-15);
}

TEST(ZIIRFilter64, PresetHistoryFedItsOwnValueStartsAboveAndConverges)
{
    ZIIRFilter64_IPP filter(1);
    filter.setCoefficients(lowPass.data());
    const double v = 0.37;
    filter.setDelayLine(&v);
    std::vector<double> x(200, v);
    filter.processInPlace(x.data(), 200);
    EXPECT_DOUBLE_EQ(x[0], v * (1.0 + lowPass[0] / lowPass[2]));
    EXPECT_NEAR(x[199], v, 1e-12);
}

TEST(ZIIRFilter64, FloatCallsDoNothingOnALoadedFilter)
{
    ZIIRFilter64_IPP filter(1);
    filter.setCoefficients(lowPass.data());
    std::vector<float> samples{1.0f, -2.0f, 3.0f}, copy = samples, out{7.0f, 7.0f, 7.0f};
    filter.processInPlace(samples.data(), 3);
    filter.process(copy.data(), out.data(), 3);
    EXPECT_EQ(samples, copy);
    EXPECT_EQ(out, (std::vector<float>{7.0f, 7.0f, 7.0f}));
}

// Never loaded, or loaded with taps the kit refuses (a0 = 0): buffers, destinations and delay-line
// arrays stay as they were; a valid load brings the filter back.
TEST(ZIIRFilter64, InertFilterLeavesEverythingUntouched)
{
    const std::array<double, 4> refused{1.0, 1.0, 0.0, -1.0};
    for (bool tryRefusedTaps : {false, true})
    {
        ZIIRFilter64_IPP filter(1);
        if (tryRefusedTaps)
        {
            filter.setCoefficients(lowPass.data());
            filter.setCoefficients(refused.data());
        }
        auto x = ramp(10);
        const auto original = x;
        filter.processInPlace(x.data(), 10);
        EXPECT_EQ(x, original);
        std::vector<double> out(10, 9.0);
        filter.process(x.data(), out.data(), 10);
        EXPECT_EQ(out, std::vector<double>(10, 9.0));
        double history = 5.0;
        filter.getDelayLine(&history);
        EXPECT_EQ(history, 5.0);

        filter.setCoefficients(lowPass.data());
        filter.processInPlace(x.data(), 10);
        EXPECT_NE(x, original);
    }
}

TEST(ZIIRFilter64, EmptyBlocksAndNullPointersChangeNothing)
{
    ZIIRFilter64_IPP filter(1);
    filter.setCoefficients(lowPass.data());
    double sample = 1.0;
    filter.processInPlace(&sample, 0);
    filter.processInPlace(&sample, -4);
    filter.processInPlace(static_cast<double*>(nullptr), 4);
    filter.process(static_cast<const double*>(nullptr), &sample, 1);
    EXPECT_EQ(sample, 1.0);
    double history = 0.0;
    filter.getDelayLine(&history);
    EXPECT_EQ(history, 0.0);
}
