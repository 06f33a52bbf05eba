// Integer-factor up- and down-sampling: zero stuffing at a phase, decimation with the phase carried
// from block to block.

#include "ZKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> ramp(int n)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 1.0f + static_cast<float>(i); // no zeros, so a misplaced sample is visible
    return v;
}

// For each factor and phase, output k must hold src[k / factor] when k % factor equals the phase
// and 0 otherwise. For example, factor 3, phase 1 and n = 5 give 0,1,0, 0,2,0, … with length 15.
// The phase must come back unchanged, because each input yields exactly factor outputs.
TEST(KitResample, SampleUpPlacesEachInputAtItsPhase)
{
    struct Case
    {
        int factor, phase;
    };
    const Case cases[] = {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {12, 0}, {12, 5}, {12, 11}};
    const int n = 5;
    const std::vector<float> src = ramp(n);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << " phase " << c.phase);
        // Three guard slots past n * factor are filled with -9 so that any write beyond the
        // reported length shows up.
        std::vector<float> dst(n * c.factor + 3, -9.0f);
        // len starts at -1 so that a call which never sets it fails the length check.
        int len = -1;
        int phase = c.phase;
        ASSERT_EQ(ippsSampleUp_32f(src.data(), n, dst.data(), &len, c.factor, &phase), ippStsNoErr);
        EXPECT_EQ(len, n * c.factor);
        EXPECT_EQ(phase, c.phase);
        for (int k = 0; k < n * c.factor; ++k)
            EXPECT_EQ(dst[k], k % c.factor == c.phase ? src[k / c.factor] : 0.0f) << "output " << k;
        for (int k = n * c.factor; k < static_cast<int>(dst.size()); ++k)
            EXPECT_EQ(dst[k], -9.0f) << "written past the end at " << k;
    }
}

TEST(KitResample, SampleDownPicksEveryFactorthSampleAndCarriesThePhase)
{
    struct Case
    {
        int n, factor, phase;
        std::vector<int> picked; // source indices
        int nextPhase;
    };
    // The carried phase is (phase - n) mod factor. For example, {10, 3, 2} picks 2, 5 and 8, so
    // the next due index is 11, which is 1 into the next block. {2, 4, 3} is due at 3 but the
    // block ends at 2, which leaves 3 - 2 = 1.
    const Case cases[] = {
        {12, 3, 0, {0, 3, 6, 9}, 0}, // whole groups: phase stays 0
        {24, 12, 0, {0, 12}, 0},
        {10, 3, 0, {0, 3, 6, 9}, 2}, // next due sample is index 12 = 2 into the next block
        {10, 3, 2, {2, 5, 8}, 1},
        {11, 3, 2, {2, 5, 8}, 0},
        {2, 4, 3, {}, 1}, // block shorter than the phase: nothing picked
        {5, 1, 0, {0, 1, 2, 3, 4}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " factor " << c.factor << " phase " << c.phase);
        const std::vector<float> src = ramp(c.n);
        // One slot beyond the largest possible output lets the check on dst[len] catch a single
        // extra write.
        std::vector<float> dst(c.n + 1, -9.0f);
        int len = -1;
        int phase = c.phase;
        ASSERT_EQ(ippsSampleDown_32f(src.data(), c.n, dst.data(), &len, c.factor, &phase), ippStsNoErr);
        ASSERT_EQ(len, static_cast<int>(c.picked.size()));
        for (int i = 0; i < len; ++i)
            EXPECT_EQ(dst[i], src[c.picked[i]]);
        EXPECT_EQ(dst[len], -9.0f);
        EXPECT_EQ(phase, c.nextPhase);
    }
}

TEST(KitResample, SampleDownInBlocksMatchesOneCall)
{
    // Blocks of awkward lengths with the phase handed on must pick the same samples as one call.
    const int total = 100;
    // With factor 7 and phase 3, the whole call picks indices 3, 10, …, 98. out[64] is ample
    // because the longest block, 40, yields at most 6 samples.
    const int factor = 7;
    const std::vector<float> src = ramp(total);
    std::vector<float> whole(total);
    int wholeLen = 0;
    int phase = 3;
    ASSERT_EQ(ippsSampleDown_32f(src.data(), total, whole.data(), &wholeLen, factor, &phase), ippStsNoErr);

    std::vector<float> pieces;
    phase = 3;
    int start = 0;
    // The lengths sum to 100, as checked after the loop. Blocks of 1, 5 and 2 are shorter than the
    // factor, so the phase must also carry through blocks that pick nothing.
    for (int block : {1, 5, 13, 2, 40, 39})
    {
        float out[64];
        int len = 0;
        ASSERT_EQ(ippsSampleDown_32f(src.data() + start, block, out, &len, factor, &phase), ippStsNoErr);
        pieces.insert(pieces.end(), out, out + len);
        start += block;
    }
    ASSERT_EQ(start, total);
    ASSERT_EQ(static_cast<int>(pieces.size()), wholeLen);
    for (int i = 0; i < wholeLen; ++i)
        EXPECT_EQ(pieces[i], whole[i]);
}

TEST(KitResample, UpThenDownRestoresTheSignal)
{
    const int n = 512;
    const int factor = 12;
    const std::vector<float> src = ramp(n);
    // p takes the values 0, 5 and 10. Up with phase p places src[i] at i * 12 + p, and down with
    // the same phase picks exactly those slots. Because 512 * 12 is a multiple of 12, the down
    // phase returns to p.
    for (int p = 0; p < factor; p += 5)
    {
        std::vector<float> up(n * factor);
        std::vector<float> down(n);
        int upLen = 0, downLen = 0;
        int upPhase = p, downPhase = p;
        ASSERT_EQ(ippsSampleUp_32f(src.data(), n, up.data(), &upLen, factor, &upPhase), ippStsNoErr);
        ASSERT_EQ(ippsSampleDown_32f(up.data(), upLen, down.data(), &downLen, factor, &downPhase), ippStsNoErr);
        ASSERT_EQ(downLen, n);
        EXPECT_EQ(down, src);
        EXPECT_EQ(downPhase, p);
    }
}

TEST(KitResample, BadArgumentsChangeNothing)
{
    struct Case
    {
        int n, factor, phase;
        IppStatus status;
    };
    // The valid ranges are factor at least 1, phase in [0, factor) and n at least 1. A bad factor
    // or phase gives the bad-argument status, and a bad length gives the size status.
    const Case cases[] = {
        {4, 0, 0, ippStsBadArgErr},  {4, -2, 0, ippStsBadArgErr}, {4, 3, 3, ippStsBadArgErr},
        {4, 3, -1, ippStsBadArgErr}, {0, 3, 0, ippStsSizeErr},    {-4, 3, 0, ippStsSizeErr},
    };
    const std::vector<float> src = ramp(4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " factor " << c.factor << " phase " << c.phase);
        std::vector<float> dst(16, -9.0f);
        int len = -7;
        int phase = c.phase;
        EXPECT_EQ(ippsSampleUp_32f(src.data(), c.n, dst.data(), &len, c.factor, &phase), c.status);
        // The same len, phase and dst go to both calls, so the down call also sees anything the up
        // call wrongly wrote.
        EXPECT_EQ(ippsSampleDown_32f(src.data(), c.n, dst.data(), &len, c.factor, &phase), c.status);
        EXPECT_EQ(len, -7);
        EXPECT_EQ(phase, c.phase);
        EXPECT_EQ(dst, std::vector<float>(16, -9.0f));
    }
    int len = 0, phase = 0;
    float dst[8];
    // A null length pointer or a null phase pointer is reported as a null-pointer error.
    EXPECT_EQ(ippsSampleUp_32f(src.data(), 4, dst, nullptr, 2, &phase), ippStsNullPtrErr);
    EXPECT_EQ(ippsSampleDown_32f(src.data(), 4, dst, &len, 2, nullptr), ippStsNullPtrErr);
}
} // namespace
