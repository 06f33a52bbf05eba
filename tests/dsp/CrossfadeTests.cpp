#include "Crossfade.h"
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace stompvault;

using namespace dsptest;

namespace
{
// A pair whose design is a plain gain equal to knob 0: with a constant input of 1 the old path gives
// the old knob value and the new path the new one, so every output sample shows the fade weight:
// out = new w + old (1 - w).
class GainPair : public ::testing::Test
{
protected:
    static constexpr int maxBlock = 10000;

    static void gainDesign(ZIIRFilter& filter, double, const float* sliders)
    {
        const double taps[4] = {sliders[0], 0.0, 1.0, 0.0};
        filter.setCoefficients(taps);
    }

    void SetUp() override
    {
        makeIIRFilter(pair[0], 1, false);
        makeIIRFilter(pair[1], 1, false);
        setKnob(0.25f);
        gainDesign(*pair[0], 48000.0, knobs);
        gainDesign(*pair[1], 48000.0, knobs);
        current[0] = 0.25f;
    }

    void setKnob(float v) { knobs[0] = v; }

    // Runs a block of ones; returns the output.
    std::vector<float> block(int n, int length = 8000)
    {
        std::vector<float> x(n, 1.0f);
        shared.crossfadeLength = length;
        shared.crossfadeStep = 1.0f / static_cast<float>(length);
        crossfadeFilterPair(x.data(), n, pair, fade, {0, 1}, gainDesign, 48000.0, knobs, shared,
                            {s1.data, s2.data, s3.data});
        return x;
    }

    FilterPair pair;
    CrossfadeState fade;
    float knobs[5] = {};
    SharedFadeState shared;
    float (&current)[5] = shared.currentSliders;
    float (&pending)[5] = shared.pendingSliders;
    KitBuffer s1{maxBlock}, s2{maxBlock}, s3{maxBlock};
};

double mix(double from, double to, long k, long length)
{
    return to * k / length + from * (1.0 - double(k) / length);
}
} // namespace

TEST_F(GainPair, FadeOfEightThousandSamplesInBlocksOf512)
{
    setKnob(1.0f);
    long k = 0;
    for (int b = 1; b <= 17; ++b)
    {
        const std::vector<float> y = block(512);
        for (int i = 0; i < 512; ++i, ++k)
        {
            const double expected = k < 8000 ? mix(0.25, 1.0, k, 8000) : 1.0;
            ASSERT_NEAR(y[i], expected, 2e-6) << "sample " << k;
            if (k >= 8000)
            {
                ASSERT_EQ(y[i], 1.0f) << "sample " << k;
            }
        }
        if (b <= 15)
        {
            EXPECT_TRUE(fade.fading) << b;
            EXPECT_EQ(fade.position, 512 * b);
            EXPECT_EQ(fade.activeIndex, 0);
            EXPECT_EQ(current[0], 0.25f);
            EXPECT_EQ(pending[0], 1.0f);
        }
        else
        {
            EXPECT_FALSE(fade.fading) << b;
            EXPECT_EQ(fade.position, 0);
            EXPECT_EQ(fade.activeIndex, 1);
            EXPECT_EQ(current[0], 1.0f);
        }
    }
}

TEST_F(GainPair, BlockLongerThanTheFade)
{
    setKnob(1.0f);
    const std::vector<float> y = block(10000);
    for (int k = 0; k < 10000; ++k)
    {
        if (k < 8000)
            ASSERT_NEAR(y[k], mix(0.25, 1.0, k, 8000), 2e-6) << k;
        else
            ASSERT_EQ(y[k], 1.0f) << k;
    }
    EXPECT_FALSE(fade.fading);
    EXPECT_EQ(fade.activeIndex, 1);
    EXPECT_EQ(current[0], 1.0f);
}

TEST_F(GainPair, ChangeDuringAFadeWaitsForItsEnd)
{
    setKnob(1.0f);
    for (int b = 0; b < 4; ++b)
        block(500);
    setKnob(0.5f); // the running fade still goes to 1.0
    std::vector<float> out;
    for (int b = 0; b < 30; ++b)
    {
        const std::vector<float> y = block(500);
        out.insert(out.end(), y.begin(), y.end());
    }
    // Samples 2000..7999 of the first fade, then the second fade from 1.0 to 0.5 over 8000 more.
    for (long k = 0; k < 15000; ++k)
    {
        const long g = k + 2000;
        const double expected = g < 8000 ? mix(0.25, 1.0, g, 8000) : g < 16000 ? mix(1.0, 0.5, g - 8000, 8000) : 0.5;
        ASSERT_NEAR(out[k], expected, 2e-6) << g;
    }
    EXPECT_FALSE(fade.fading);
    EXPECT_EQ(fade.activeIndex, 0); // back and forth
    EXPECT_EQ(current[0], 0.5f);
}

TEST_F(GainPair, KnobMovedBackPausesTheFade)
{
    setKnob(1.0f);
    for (int b = 0; b < 3; ++b)
        block(512);

    setKnob(0.25f); // back to the live filter's value
    for (int b = 0; b < 2; ++b)
    {
        const std::vector<float> y = block(512);
        for (float v : y)
            ASSERT_EQ(v, 0.25f);
        EXPECT_TRUE(fade.fading);
        EXPECT_EQ(fade.position, 1536);
    }

    setKnob(1.0f); // resumes where it stopped; the idle filter was not redesigned
    const std::vector<float> y = block(512);
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR(y[i], mix(0.25, 1.0, 1536 + i, 8000), 2e-6) << i;
    EXPECT_EQ(fade.position, 2048);
}

TEST_F(GainPair, InertLiveFilterPassesTheBlockOnTheOldPath)
{
    makeIIRFilter(pair[0], 1, false); // live, never loaded
    for (int i = 0; i < maxBlock; ++i)
        s1.data[i] = 1.0e6f; // stale contents must not leak into the output
    setKnob(0.5f);
    const std::vector<float> y = block(256);
    for (int k = 0; k < 256; ++k)
        ASSERT_NEAR(y[k], mix(1.0, 0.5, k, 8000), 2e-6) << k;
}

TEST_F(GainPair, NaNKnobCountsAsAChange)
{
    setKnob(std::numeric_limits<float>::quiet_NaN());
    block(64);
    EXPECT_TRUE(fade.fading);
}

namespace
{
// A one-pole low-pass with unity gain at 0 Hz whose pole is knob 0: 0 passes the input unchanged,
// 0.99 forgets its start over a few hundred samples. Started from rest on an input with a steady
// level, it rings up from zero.
void onePoleDesign(ZIIRFilter& filter, double, const float* sliders)
{
    const double pole = sliders[0];
    const double taps[4] = {1.0 - pole, 0.0, 1.0, -pole};
    filter.setCoefficients(taps);
}

// A pair of one-pole filters, filter 0 live and designed for knob value 0.
struct OnePolePair
{
    explicit OnePolePair(int maxBlock) : s1(maxBlock), s2(maxBlock), s3(maxBlock)
    {
        makeIIRFilter(pair[0], 1, false);
        makeIIRFilter(pair[1], 1, false);
        onePoleDesign(*pair[0], 48000.0, current);
    }

    // One block with knob 0 at `knob`, for fades of `length` samples.
    void run(float* samples, int n, float knob, int length = 8000)
    {
        knobs[0] = knob;
        shared.crossfadeLength = length;
        shared.crossfadeStep = 1.0f / static_cast<float>(length);
        crossfadeFilterPair(samples, n, pair, fade, {0, 1}, onePoleDesign, 48000.0, knobs, shared,
                            {s1.data, s2.data, s3.data});
    }

    FilterPair pair;
    CrossfadeState fade;
    float knobs[5] = {};
    SharedFadeState shared;
    float (&current)[5] = shared.currentSliders;
    KitBuffer s1, s2, s3;
};

// A steady level with a wobble and some noise on it, the kind of input a pair sees.
std::vector<float> levelWithWobble(int n)
{
    std::vector<float> x(static_cast<std::size_t>(n));
    std::uint32_t seed = 7;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) - 0.5;
        x[i] = static_cast<float>(1.2 + 0.3 * std::sin(0.013 * static_cast<double>(i)) + 0.1 * noise);
    }
    return x;
}
} // namespace

// The new filter joins its fade as if it had heard the whole input: the output equals a fade
// between two filters that both ran on everything, whatever the blocks and wherever the ring of
// held input wraps (one sample at a time; across block edges; blocks longer than the ring).
TEST(FadeStart, NewFilterJoinsWithTheHistoryOfTheWholeInput)
{
    struct Case
    {
        int blockLength;
        int changeAt; // the first sample of the block that moves the knob
    };
    const Case cases[] = {{1, 9001}, {7, 9002}, {512, 9216}, {5000, 10000}};
    const int length = 8000;
    for (const Case& c : cases)
    {
        OnePolePair pair(c.blockLength);
        const std::vector<float> x = levelWithWobble(c.changeAt + length + 1000);
        std::vector<float> y = x;
        for (int start = 0; start < static_cast<int>(y.size()); start += c.blockLength)
            pair.run(y.data() + start, std::min(c.blockLength, static_cast<int>(y.size()) - start),
                     start >= c.changeAt ? 0.99f : 0.0f, length);

        // Both filters over the whole input: the old one passes it, the new one from rest (it has
        // long forgotten that start by the change).
        const double newTaps[4] = {1.0 - 0.99f, 0.0, 1.0, -static_cast<double>(0.99f)};
        ReferenceFilter newFilter(newTaps, 1);
        for (int k = 0; k < static_cast<int>(x.size()); ++k)
        {
            const double oldOut = x[static_cast<std::size_t>(k)];
            const double newOut = newFilter.step(x[static_cast<std::size_t>(k)]);
            const long into = k - c.changeAt;
            const double expected = into < 0 ? oldOut : into < length ? mix(oldOut, newOut, into, length) : newOut;
            ASSERT_NEAR(y[static_cast<std::size_t>(k)], expected, 4e-6) // float rounding near 1.5
                << "block " << c.blockLength << ", sample " << k;
        }
    }
}

// With no input held yet (a fade in the very first block), the new filter starts at the steady
// state of the block's level: a constant input passes the fade unchanged.
TEST(FadeStart, WithNothingHeldTheNewFilterStartsAtTheBlocksLevel)
{
    OnePolePair pair(512);
    std::vector<float> y(512, 1.2f);
    pair.run(y.data(), 512, 0.99f);
    ASSERT_TRUE(pair.fade.fading);
    for (int k = 0; k < 512; ++k)
        ASSERT_NEAR(y[static_cast<std::size_t>(k)], 1.2f, 1e-6) << k;
}

TEST(ToneFade, PendingValuesRecordEveryWatchedKnob)
{
    FilterPair pair;
    makeIIRFilter(pair[0], 1, false);
    makeIIRFilter(pair[1], 1, false);
    CrossfadeState fade;
    SharedFadeState shared{8000, 1.0f / 8000, {0.9f, 0.2f, 0.3f, 0.4f, 0.6f}, {}};
    const float(&pending)[5] = shared.pendingSliders;
    const float knobs[5] = {0.1f, 0.2f, 0.3f, 0.8f, 0.6f}; // treble moved; gain differs but is not watched
    float seen[3] = {};
    auto design = [&](ZIIRFilter& filter, double, const float* s)
    {
        std::copy(s + 1, s + 4, seen);
        const double taps[4] = {1.0, 0.0, 1.0, 0.0};
        filter.setCoefficients(taps);
    };
    KitBuffer s1(64), s2(64), s3(64);
    std::vector<float> x(64, 1.0f);
    crossfadeFilterPair(x.data(), 64, pair, fade, {1, 3}, design, 48000.0, knobs, shared, {s1.data, s2.data, s3.data});
    EXPECT_TRUE(fade.fading);
    EXPECT_EQ(pending[1], 0.2f);
    EXPECT_EQ(pending[2], 0.3f);
    EXPECT_EQ(pending[3], 0.8f);
    EXPECT_EQ(pending[0], 0.0f); // not watched: untouched
    EXPECT_EQ(seen[2], 0.8f);
}

TEST(CrossfadeLength, PerSampleRate)
{
    struct Case
    {
        double rate;
        int length;
    };
    const Case cases[] = {{44100, 8000},
                          {48000, 8000},
                          {88200, 16000},
                          {96000, 16000},
                          {132300, 24000},
                          {176400, 32000},
                          {192000, 32000},
                          {768000, 32000},
                          {22050, 8000},
                          {0.0, 8000},
                          {std::numeric_limits<double>::quiet_NaN(), 8000}};
    for (const Case& c : cases)
        EXPECT_EQ(crossfadeLengthFor(c.rate), c.length) << c.rate;
}

TEST(CrossfadeRecord, CancelKeepsTheLiveFilterResetReturnsToTheFirst)
{
    // A fade under way on filter 1, with some input held.
    auto runningFade = [](int position)
    {
        CrossfadeState fade;
        fade.activeIndex = 1;
        fade.position = position;
        fade.fading = true;
        fade.history.next = 300;
        fade.history.count = 300;
        return fade;
    };

    CrossfadeState fade = runningFade(2048);
    cancelFade(fade);
    EXPECT_EQ(fade.activeIndex, 1);
    EXPECT_EQ(fade.position, 0);
    EXPECT_FALSE(fade.fading);
    EXPECT_EQ(fade.history.count, 300); // the input heard stays: the filters go on

    CrossfadeState other = runningFade(100);
    resetFade(other);
    EXPECT_EQ(other.activeIndex, 0);
    EXPECT_EQ(other.position, 0);
    EXPECT_FALSE(other.fading);
    EXPECT_EQ(other.history.count, 0); // both filters restart from rest: nothing held
}
