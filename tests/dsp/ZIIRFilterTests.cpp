/*
 * Tests ZIIRFilter_IPP and makeIIRFilter: a filter that runs either one direct-form IIR of a given
 * order or a cascade of biquads over float blocks, keeping its history between calls. A filter is
 * built with an order and a form, loaded with setCoefficients or init, then run with
 * processInPlace or process. Before a valid load it changes neither the buffer it filters in place
 * nor an output buffer. Outputs are compared bit for bit with ReferenceFilter stepped sample by
 * sample, with other instances, and with themselves across block splits, reloads, refused or null
 * taps and handed-over history.
 */
#include "DspTestSupport.h"
#include "ZIIRFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace stompvault;

using namespace dsptest;

namespace
{
// A resonant third-order low-pass with a0 != 1, so the division by a0 matters.
const double order3Taps[8] = {0.02, 0.06, 0.06, 0.02, 2.0, -3.2, 2.24, -0.656};
// Two biquads (b0 b1 b2 a0 a1 a2 each), the second with a negative a0.
const double cascadeTaps[12] = {0.1, 0.2, 0.1, 1.0, -1.1, 0.42, -0.3, 0.0, 0.3, -1.5, 0.9, -0.5};

// A linear congruential generator. s >> 8 is below 2^24, so the int cast is non-negative, and the
// result lies in [-1, 1] in steps of 1e-4.
std::vector<float> noise(int n, unsigned seed)
{
    std::vector<float> v(n);
    unsigned s = seed;
    for (int i = 0; i < n; ++i)
    {
        s = s * 1664525u + 1013904223u;
        v[i] = static_cast<float>(static_cast<int>(s >> 8) % 20001 - 10000) / 10000.0f;
    }
    return v;
}

// Takes x by value and returns the filtered copy, leaving the caller's samples unchanged.
std::vector<float> run(ZIIRFilter& filter, std::vector<float> x)
{
    filter.processInPlace(x.data(), static_cast<int>(x.size()));
    return x;
}
} // namespace

TEST(ZIIRFilter, UnloadedFilterLeavesSamplesAlone)
{
    // Order 3 in direct form; the filter holds no taps until a load.
    ZIIRFilter_IPP filter(3, false);
    EXPECT_FALSE(filter.isLoaded());

    std::vector<float> x = noise(64, 1);
    const std::vector<float> original = x;
    filter.processInPlace(x.data(), 64);
    EXPECT_EQ(x, original);

    std::vector<float> dst(64, 123.0f);
    filter.process(x.data(), dst.data(), 64);
    // process on an unloaded filter writes nothing to dst, not even a copy of the input.
    EXPECT_EQ(dst, std::vector<float>(64, 123.0f));
}

TEST(ZIIRFilter, OrderRequestsBelowOneGiveOne)
{
    struct Case
    {
        int request;
        bool biquad;
        int order;
        int sections;
    };
    // Requests below one become one. In cascade mode the order is twice the section count, so a
    // raised request gives one section of order 2 and a request of 4 gives order 8.
    const Case cases[] = {{0, false, 1, 0}, {-3, false, 1, 0}, {5, false, 5, 0},
                          {0, true, 2, 1},  {-3, true, 2, 1},  {4, true, 8, 4}};
    for (const Case& c : cases)
    {
        std::unique_ptr<ZIIRFilter> slot;
        makeIIRFilter(slot, c.request, c.biquad);
        const auto& context = static_cast<ZIIRFilter_IPP&>(*slot).getContext();
        EXPECT_EQ(context.order, c.order) << c.request;
        EXPECT_EQ(context.numBiquads, c.sections) << c.request;
        EXPECT_EQ(context.isBiquad, c.biquad);
        // A new filter already owns its work buffer but has no IIR state until a load.
        EXPECT_NE(context.workBuffer, nullptr);
        EXPECT_EQ(context.iirState, nullptr);
    }
}

TEST(ZIIRFilter, DirectFormMatchesPerSampleReference)
{
    ZIIRFilter_IPP filter(3, false);
    filter.setCoefficients(order3Taps);
    ASSERT_TRUE(filter.isLoaded());

    const std::vector<float> x = noise(500, 2);
    const std::vector<float> y = run(filter, x);
    ReferenceFilter reference(order3Taps, 3);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(y[i], static_cast<float>(reference.step(x[i]))) << i;
}

TEST(ZIIRFilter, CascadeMatchesSectionsInSeries)
{
    ZIIRFilter_IPP filter(2, true);
    filter.setCoefficients(cascadeTaps);

    const std::vector<float> x = noise(500, 3);
    const std::vector<float> y = run(filter, x);
    // Each biquad takes six values, so the second section's taps start at offset 6.
    ReferenceFilter first(cascadeTaps, 2), second(cascadeTaps + 6, 2);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(y[i], static_cast<float>(second.step(first.step(x[i])))) << i;
}

TEST(ZIIRFilter, TapsScaledByAnyConstantGiveTheSameOutput)
{
    const std::vector<float> x = noise(300, 4);
    ZIIRFilter_IPP plain(3, false);
    plain.setCoefficients(order3Taps);
    const std::vector<float> expected = run(plain, x);

    // Multiplying every b and a tap by one constant must not change the output, because the filter
    // divides by a0. Negative scales flip the sign of a0, and 3e5 and 1e-6 test extreme
    // magnitudes.
    for (double scale : {-1.0, -2.0, 0.25, -1.0e-6, 3.0e5})
    {
        double taps[8];
        for (int k = 0; k < 8; ++k)
            taps[k] = order3Taps[k] * scale;
        ZIIRFilter_IPP scaled(3, false);
        scaled.setCoefficients(taps);
        const std::vector<float> y = run(scaled, x);
        for (int i = 0; i < 300; ++i)
            ASSERT_NEAR(y[i], expected[i], 1e-6f * (1.0f + std::fabs(expected[i]))) << scale << " @ " << i;
    }
}

TEST(ZIIRFilter, BlockSplitGivesIdenticalOutput)
{
    const std::vector<float> x = noise(1000, 5);
    for (bool biquad : {false, true})
    {
        ZIIRFilter_IPP whole(biquad ? 2 : 3, biquad), split(biquad ? 2 : 3, biquad);
        whole.setCoefficients(biquad ? cascadeTaps : order3Taps);
        split.setCoefficients(biquad ? cascadeTaps : order3Taps);

        const std::vector<float> expected = run(whole, x);
        std::vector<float> y = x;
        int offset = 0;
        // The lengths 1 + 7 + 992 add up to the 1000 samples, and they include a single-sample
        // block.
        for (int length : {1, 7, 992})
        {
            split.processInPlace(y.data() + offset, length);
            offset += length;
        }
        EXPECT_EQ(y, expected) << (biquad ? "cascade" : "direct form");
    }
}

TEST(ZIIRFilter, OutOfPlaceEqualsInPlace)
{
    const std::vector<float> x = noise(256, 6);
    ZIIRFilter_IPP a(3, false), b(3, false);
    a.setCoefficients(order3Taps);
    b.setCoefficients(order3Taps);
    std::vector<float> dst(256);
    a.process(x.data(), dst.data(), 256);
    EXPECT_EQ(dst, run(b, x));
}

TEST(ZIIRFilter, ReloadRestartsFromRest)
{
    const std::vector<float> x = noise(400, 7);
    ZIIRFilter_IPP running(3, false), fresh(3, false);
    running.setCoefficients(order3Taps);
    std::vector<float> y = x;
    running.processInPlace(y.data(), 200);

    // A reload clears the history even when the taps are identical, so the second half matches a
    // fresh filter fed only that half.
    running.setCoefficients(order3Taps); // same taps: the history still goes
    running.processInPlace(y.data() + 200, 200);

    fresh.setCoefficients(order3Taps);
    std::vector<float> tail(x.begin() + 200, x.end());
    fresh.processInPlace(tail.data(), 200);
    EXPECT_EQ(std::vector<float>(y.begin() + 200, y.end()), tail);
}

TEST(ZIIRFilter, RefusedTapsLeaveTheFilterInertUntilAValidLoad)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        int index;
        double value;
    };
    // Indexes into the eight taps b0 b1 b2 b3 a0 a1 a2 a3: 4 is a0, 1 is b1, 6 is a2 and 0 is b0.
    const Case cases[] = {{"a0 = 0", 4, 0.0}, {"NaN b1", 1, nan}, {"+inf a2", 6, inf}, {"-inf b0", 0, -inf}};

    const std::vector<float> x = noise(128, 8);
    for (const Case& c : cases)
    {
        ZIIRFilter_IPP filter(3, false);
        filter.setCoefficients(order3Taps);
        std::vector<float> y = run(filter, x); // loaded and running

        double bad[8];
        std::copy(order3Taps, order3Taps + 8, bad);
        bad[c.index] = c.value;
        filter.setCoefficients(bad);
        EXPECT_FALSE(filter.isLoaded()) << c.name;
        // A refusal also drops the taps that were loaded before, so samples pass through
        // unchanged.
        EXPECT_EQ(run(filter, x), x) << c.name;

        filter.setCoefficients(order3Taps);
        ZIIRFilter_IPP fresh(3, false);
        fresh.setCoefficients(order3Taps);
        // A valid load after a refusal starts from rest, exactly like a new filter.
        EXPECT_EQ(run(filter, x), run(fresh, x)) << c.name;
    }

    // A refused section of a cascade refuses the whole cascade.
    double badCascade[12];
    std::copy(cascadeTaps, cascadeTaps + 12, badCascade);
    // Index 9 is 6 + 3, the a0 of the second section.
    badCascade[9] = 0.0; // a0 of the second section
    ZIIRFilter_IPP cascade(2, true);
    cascade.setCoefficients(badCascade);
    EXPECT_FALSE(cascade.isLoaded());
    EXPECT_EQ(run(cascade, x), x);
}

TEST(ZIIRFilter, NullTapsKeepTheLoadedFilterAndItsHistory)
{
    const std::vector<float> x = noise(200, 9);
    ZIIRFilter_IPP a(3, false), b(3, false);
    a.setCoefficients(order3Taps);
    b.setCoefficients(order3Taps);

    std::vector<float> ya = x, yb = x;
    a.processInPlace(ya.data(), 100);
    b.processInPlace(yb.data(), 100);
    a.setCoefficients(nullptr);
    // The test expects a to keep matching b afterwards. So neither null taps nor init with the
    // same taps and a null history resets the running history.
    a.init(order3Taps, nullptr);
    a.processInPlace(ya.data() + 100, 100);
    b.processInPlace(yb.data() + 100, 100);
    EXPECT_EQ(ya, yb);
}

TEST(ZIIRFilter, NonPositiveLengthsChangeNothing)
{
    ZIIRFilter_IPP a(3, false), b(3, false);
    a.setCoefficients(order3Taps);
    b.setCoefficients(order3Taps);
    std::vector<float> x = noise(64, 10);
    const std::vector<float> original = x;
    std::vector<float> dst(64, 5.0f);
    // Zero and negative lengths must write nothing and leave the history as it was.
    for (int n : {0, -1, -64})
    {
        a.processInPlace(x.data(), n);
        a.process(x.data(), dst.data(), n);
    }
    EXPECT_EQ(x, original);
    EXPECT_EQ(dst, std::vector<float>(64, 5.0f));
    EXPECT_EQ(run(a, x), run(b, x)); // and the history was not touched
}

TEST(ZIIRFilter, DelayLineRoundTripContinuesTheSignal)
{
    const std::vector<float> x = noise(300, 11);
    ZIIRFilter_IPP a(3, false), b(3, false);
    a.setCoefficients(order3Taps);
    std::vector<float> ya = run(a, x);

    // b takes over a's history half-way through.
    ZIIRFilter_IPP c(3, false);
    c.setCoefficients(order3Taps);
    std::vector<float> yc = x;
    c.processInPlace(yc.data(), 150);
    // Three history values for an order-3 filter.
    double history[3];
    c.getDelayLine(history);
    // init with taps and a history resumes from that history instead of from rest, so b's second
    // half continues a's single run exactly.
    b.init(order3Taps, history);
    b.processInPlace(yc.data() + 150, 150);
    EXPECT_EQ(yc, ya);
}
