#include "Crossfade.h"
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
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
        crossfadeFilterPair(x.data(), n, pair, fade, {0, 1}, gainDesign, 48000.0, knobs, current, pending, length,
                            1.0f / static_cast<float>(length), s1.data, s2.data, s3.data);
        return x;
    }

    FilterPair pair;
    CrossfadeState fade;
    float knobs[5] = {};
    float current[5] = {};
    float pending[5] = {};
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

TEST(ToneFade, PendingValuesRecordEveryWatchedKnob)
{
    FilterPair pair;
    makeIIRFilter(pair[0], 1, false);
    makeIIRFilter(pair[1], 1, false);
    CrossfadeState fade;
    float current[5] = {0.9f, 0.2f, 0.3f, 0.4f, 0.6f};
    float pending[5] = {};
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
    crossfadeFilterPair(x.data(), 64, pair, fade, {1, 3}, design, 48000.0, knobs, current, pending, 8000, 1.0f / 8000,
                        s1.data, s2.data, s3.data);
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
    CrossfadeState fade{1, 2048, true};
    cancelFade(fade);
    EXPECT_EQ(fade.activeIndex, 1);
    EXPECT_EQ(fade.position, 0);
    EXPECT_FALSE(fade.fading);

    CrossfadeState other{1, 100, true};
    resetFade(other);
    EXPECT_EQ(other.activeIndex, 0);
    EXPECT_EQ(other.position, 0);
    EXPECT_FALSE(other.fading);
}
