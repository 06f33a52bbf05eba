// Several IIR filters in one pass: a series (one signal through filters in turn) and a batch of
// independent series. The reference is the kit's own single-filter call, filter by filter and job
// by job: the results, delay lines included, must be the same bit for bit, whatever the layouts
// (those with a fused loop and those without), lengths, block splits and in-place use.

#include "ZKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Shape
{
    bool biquad;
    int n; // order, or number of sections
};

std::string describe(const std::vector<Shape>& series)
{
    std::string s;
    for (const Shape& f : series)
        s += (s.empty() ? "" : " + ") + std::string(f.biquad ? "cascade " : "direct ") + std::to_string(f.n);
    return s;
}

// Stable taps with a non-unit a0 (negative for every other filter), real poles for direct forms and
// resonant sections for cascades, as the pedal filters have.
std::vector<double> tapsFor(const Shape& shape, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-0.9, 0.9), radius(0.8, 0.98), angle(0.05, 2.5);
    const double scale = seed % 2 == 0 ? -0.37 : 2.5;
    std::vector<double> taps;
    if (shape.biquad)
    {
        for (int s = 0; s < shape.n; ++s)
        {
            const double r = radius(rng), w = angle(rng);
            const double t[6] = {0.3, 0.5 - 0.1 * s, 0.3, 1.0, -2.0 * r * std::cos(w), r * r};
            for (double v : t)
                taps.push_back(scale * v);
        }
        return taps;
    }
    std::vector<double> b{0.7}, a{1.0};
    for (int k = 0; k < shape.n; ++k)
    {
        const double zero = u(rng), pole = u(rng);
        std::vector<double> nb(b.size() + 1, 0.0), na(a.size() + 1, 0.0);
        for (std::size_t i = 0; i < b.size(); ++i)
        {
            nb[i] += b[i];
            nb[i + 1] -= zero * b[i];
            na[i] += a[i];
            na[i + 1] -= pole * a[i];
        }
        b = nb;
        a = na;
    }
    for (double v : b)
        taps.push_back(scale * v);
    for (double v : a)
        taps.push_back(scale * v);
    return taps;
}

// A filter in its own work buffer, loaded with a history from a warm-up so that no delay starts
// at zero.
class KitFilter
{
public:
    KitFilter(const Shape& shape, unsigned seed, bool warm = true) : shape_(shape)
    {
        int size = 0;
        EXPECT_EQ(shape.biquad ? ippsIIRGetStateSize64f_BiQuad_32f(shape.n, &size)
                               : ippsIIRGetStateSize64f_32f(shape.n, &size),
                  ippStsNoErr);
        buffer_.reset(ippsMalloc_8u(size));
        const std::vector<double> taps = tapsFor(shape, seed);
        EXPECT_EQ(shape.biquad ? ippsIIRInit64f_BiQuad_32f(&state_, taps.data(), shape.n, nullptr, buffer_.get())
                               : ippsIIRInit64f_32f(&state_, taps.data(), shape.n, nullptr, buffer_.get()),
                  ippStsNoErr);
        if (!warm)
            return;
        std::vector<float> warmUp(50);
        for (int i = 0; i < 50; ++i)
            warmUp[i] = static_cast<float>(std::sin(0.3 * i + seed));
        ippsIIR64f_32f_I(warmUp.data(), 50, state_);
    }

    IppsIIRState64f_32f* state() const { return state_; }

    std::vector<double> delay() const
    {
        std::vector<double> d(shape_.biquad ? 2 * shape_.n : shape_.n);
        EXPECT_EQ(ippsIIRGetDlyLine64f_32f(state_, d.data()), ippStsNoErr);
        return d;
    }

private:
    struct Free
    {
        void operator()(Ipp8u* p) const { ippsFree(p); }
    };
    Shape shape_;
    std::unique_ptr<Ipp8u, Free> buffer_;
    IppsIIRState64f_32f* state_ = nullptr;
};

// The same series twice (equal taps and history): one for the call under test, one for the
// reference.
struct SeriesPair
{
    std::vector<std::unique_ptr<KitFilter>> tested, reference;
    std::vector<IppsIIRState64f_32f*> testedStates;

    SeriesPair(const std::vector<Shape>& shapes, unsigned seed, bool warm = true)
    {
        for (std::size_t f = 0; f < shapes.size(); ++f)
        {
            const unsigned s = seed + 7 * static_cast<unsigned>(f);
            tested.push_back(std::make_unique<KitFilter>(shapes[f], s, warm));
            reference.push_back(std::make_unique<KitFilter>(shapes[f], s, warm));
            testedStates.push_back(tested.back()->state());
        }
    }

    // Filter by filter with the single-filter call.
    std::vector<float> runReference(std::vector<float> x) const
    {
        for (const auto& f : reference)
            EXPECT_EQ(ippsIIR64f_32f_I(x.data(), static_cast<int>(x.size()), f->state()), ippStsNoErr);
        return x;
    }

    void expectSameDelays() const
    {
        for (std::size_t f = 0; f < tested.size(); ++f)
        {
            const std::vector<double> a = tested[f]->delay(), b = reference[f]->delay();
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << "delay line of filter " << f;
        }
    }
};

bool bitIdentical(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Noise with the values that test the arithmetic's edges: signed zeros (runs of them, as
// zero-stuffing makes), an impulse, large and tiny values.
std::vector<float> signal(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        switch (i % 12)
        {
            case 0: v[i] = u(rng); break;
            case 5: v[i] = -0.0f; break;
            case 7: v[i] = i % 48 == 7 ? 3.0e4f * u(rng) : 1.0e-30f * u(rng); break;
            default: v[i] = i < 300 ? 0.0f : u(rng); break;
        }
    }
    return v;
}

// Series layouts: the ones with fused loops (cascade of 4; direct 1 + 5; direct 2 + 1; direct 4)
// and others that run filter by filter, cascades and direct forms mixed.
const std::vector<std::vector<Shape>> seriesLayouts = {
    {{true, 4}},
    {{false, 1}, {false, 5}},
    {{false, 2}, {false, 1}},
    {{false, 4}},
    {{false, 3}},
    {{false, 5}, {false, 1}},
    {{true, 2}, {false, 2}, {false, 1}},
    {{false, 11}, {true, 9}},
};

const int blockLengths[] = {1, 2, 3, 4, 5, 255, 1000};
} // namespace

TEST(KitIIRSeries, EqualsTheFiltersRunOneAfterAnother)
{
    for (const auto& shapes : seriesLayouts)
        for (int n : blockLengths)
        {
            SCOPED_TRACE(describe(shapes) + ", length " + std::to_string(n));
            SeriesPair pair(shapes, 3u * static_cast<unsigned>(n));
            const std::vector<float> in = signal(n, 17);
            std::vector<float> out(in.size(), 123.0f);
            ASSERT_EQ(ippsIIRSeries64f_32f(in.data(), out.data(), n, pair.testedStates.data(),
                                           static_cast<int>(shapes.size())),
                      ippStsNoErr);
            EXPECT_TRUE(bitIdentical(out, pair.runReference(in)));
            pair.expectSameDelays();
        }
}

TEST(KitIIRSeries, SignedZerosAtRestKeepTheirSigns)
{
    // From a cleared history, zeros of either sign go through every operation with exact zeros,
    // where only the order of the operations decides the sign of each result.
    std::vector<float> zeros(200);
    for (std::size_t i = 0; i < zeros.size(); ++i)
        zeros[i] = (i * 7 / 3) % 2 == 0 ? -0.0f : 0.0f;
    for (const auto& shapes : seriesLayouts)
        for (unsigned seed : {2u, 3u})
        {
            SCOPED_TRACE(describe(shapes) + ", seed " + std::to_string(seed));
            SeriesPair pair(shapes, seed, false);
            std::vector<float> out(zeros.size());
            ASSERT_EQ(ippsIIRSeries64f_32f(zeros.data(), out.data(), static_cast<int>(zeros.size()),
                                           pair.testedStates.data(), static_cast<int>(shapes.size())),
                      ippStsNoErr);
            EXPECT_TRUE(bitIdentical(out, pair.runReference(zeros)));
            pair.expectSameDelays();
        }
}

TEST(KitIIRSeries, BlockSplitsAndInPlaceGiveTheSameSignal)
{
    // Consecutive calls carry the history on: any split of the signal, processed in place, gives
    // the output of one call over the whole signal.
    const std::vector<std::vector<int>> splits = {{1}, {2, 3}, {7, 1, 100}, {4000}};
    for (const auto& shapes : seriesLayouts)
        for (const auto& split : splits)
        {
            SCOPED_TRACE(describe(shapes) + ", first block " + std::to_string(split[0]));
            SeriesPair pair(shapes, 5);
            std::vector<float> x = signal(1500, 23);
            const std::vector<float> want = pair.runReference(x);
            std::size_t start = 0;
            for (std::size_t k = 0; start < x.size(); ++k)
            {
                const int len = std::min<int>(split[k % split.size()], static_cast<int>(x.size() - start));
                ASSERT_EQ(ippsIIRSeries64f_32f(x.data() + start, x.data() + start, len, pair.testedStates.data(),
                                               static_cast<int>(shapes.size())),
                          ippStsNoErr);
                start += static_cast<std::size_t>(len);
            }
            EXPECT_TRUE(bitIdentical(x, want));
            pair.expectSameDelays();
        }
}

TEST(KitIIRSeries, BatchEqualsEachJobOnItsOwn)
{
    // Mixes with a fused loop (the pedal cores' pipelines and the subsets at their ends), mixes
    // without one, more jobs than one loop takes, and lengths that differ (down to shorter than a
    // cascade's wavefront).
    struct Mix
    {
        std::vector<std::vector<Shape>> jobs;
        std::vector<int> lengths;
    };
    const std::vector<Mix> mixes = {
        {{{{true, 4}}, {{false, 1}, {false, 5}}, {{true, 4}}}, {256, 256, 256}},
        {{{{true, 4}}, {{false, 1}, {false, 5}}, {{true, 4}}}, {256, 100, 1}},
        {{{{true, 4}}, {{false, 1}, {false, 5}}}, {2, 300}},
        {{{{true, 4}}, {{false, 2}, {false, 1}}, {{false, 4}}, {{true, 4}}}, {256, 256, 256, 256}},
        {{{{true, 4}}, {{false, 2}, {false, 1}}, {{false, 4}}, {{true, 4}}}, {3, 17, 256, 40}},
        {{{{false, 2}, {false, 1}}, {{false, 4}}, {{true, 4}}}, {90, 91, 92}},
        {{{{true, 4}}, {{false, 4}}}, {64, 65}},
        {{{{false, 2}, {false, 1}}, {{false, 4}}}, {1, 2}},
        {{{{true, 4}}, {{true, 4}}}, {129, 128}},
        {{{{false, 3}}, {{true, 4}}, {{true, 2}, {false, 2}}}, {50, 60, 70}},
        {{{{true, 4}}, {{true, 4}}, {{false, 1}, {false, 5}}, {{false, 4}}, {{false, 2}, {false, 1}}, {{true, 4}}},
         {33, 34, 35, 36, 37, 38}},
    };
    unsigned seed = 1;
    for (const Mix& mix : mixes)
        for (bool inPlace : {false, true})
        {
            std::string what;
            for (std::size_t j = 0; j < mix.jobs.size(); ++j)
                what += "[" + describe(mix.jobs[j]) + " x" + std::to_string(mix.lengths[j]) + "] ";
            SCOPED_TRACE(what + (inPlace ? "in place" : "out of place"));

            std::vector<std::unique_ptr<SeriesPair>> pairs;
            std::vector<std::vector<float>> inputs, outputs;
            for (std::size_t j = 0; j < mix.jobs.size(); ++j)
            {
                pairs.push_back(std::make_unique<SeriesPair>(mix.jobs[j], seed++));
                inputs.push_back(signal(mix.lengths[j], seed++));
                outputs.push_back(inPlace ? inputs.back() : std::vector<float>(inputs.back().size(), 9.0f));
            }
            std::vector<IppsIIRSeriesJob64f_32f> jobs;
            for (std::size_t j = 0; j < mix.jobs.size(); ++j)
                jobs.push_back({inPlace ? outputs[j].data() : inputs[j].data(), outputs[j].data(), mix.lengths[j],
                                pairs[j]->testedStates.data(), static_cast<int>(mix.jobs[j].size())});
            ASSERT_EQ(ippsIIRSeriesBatch64f_32f(jobs.data(), static_cast<int>(jobs.size())), ippStsNoErr);

            for (std::size_t j = 0; j < mix.jobs.size(); ++j)
            {
                SCOPED_TRACE("job " + std::to_string(j));
                EXPECT_TRUE(bitIdentical(outputs[j], pairs[j]->runReference(inputs[j])));
                pairs[j]->expectSameDelays();
            }
        }
}

TEST(KitIIRSeries, PipelinedChunksOfOneBlockMatchWholePasses)
{
    // The way the pedal core uses the batch: one block in chunks, chunk t through the first
    // series while chunk t - 1 goes through the second and chunk t - 2 through the third, in place.
    const std::vector<std::vector<Shape>> stages = {{{true, 4}}, {{false, 1}, {false, 5}}, {{true, 4}}};
    std::vector<std::unique_ptr<SeriesPair>> pairs;
    for (std::size_t k = 0; k < stages.size(); ++k)
        pairs.push_back(std::make_unique<SeriesPair>(stages[k], 40u + static_cast<unsigned>(k)));

    const int length = 1000, chunk = 96;
    std::vector<float> x = signal(length, 77);
    std::vector<float> want = x;
    for (auto& pair : pairs)
        want = pair->runReference(want);

    const int chunks = (length + chunk - 1) / chunk;
    const int numStages = static_cast<int>(stages.size());
    for (int t = 0; t < chunks + numStages - 1; ++t)
    {
        std::vector<IppsIIRSeriesJob64f_32f> jobs;
        for (int k = 0; k < numStages; ++k)
        {
            const int c = t - k;
            if (c < 0 || c >= chunks)
                continue;
            float* p = x.data() + c * chunk;
            jobs.push_back({p, p, std::min(chunk, length - c * chunk), pairs[k]->testedStates.data(),
                            static_cast<int>(stages[k].size())});
        }
        ASSERT_EQ(ippsIIRSeriesBatch64f_32f(jobs.data(), static_cast<int>(jobs.size())), ippStsNoErr);
    }
    EXPECT_TRUE(bitIdentical(x, want));
    for (auto& pair : pairs)
        pair->expectSameDelays();
}

TEST(KitIIRSeries, BadArgumentsChangeNothing)
{
    SeriesPair good({{true, 4}}, 8), other({{false, 1}, {false, 5}}, 9);
    const std::vector<double> goodDelay = good.tested[0]->delay();
    const std::vector<float> in = signal(64, 3);
    std::vector<float> out(64, 5.0f), untouched = out;
    IppsIIRState64f_32f* const* goodStates = good.testedStates.data();
    IppsIIRState64f_32f* withNull[2] = {other.testedStates[0], nullptr};

    EXPECT_EQ(ippsIIRSeries64f_32f(nullptr, out.data(), 64, goodStates, 1), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIRSeries64f_32f(in.data(), nullptr, 64, goodStates, 1), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIRSeries64f_32f(in.data(), out.data(), 64, nullptr, 1), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIRSeries64f_32f(in.data(), out.data(), 64, withNull, 2), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIRSeries64f_32f(in.data(), out.data(), 0, goodStates, 1), ippStsSizeErr);
    EXPECT_EQ(ippsIIRSeries64f_32f(in.data(), out.data(), -3, goodStates, 1), ippStsSizeErr);
    EXPECT_EQ(ippsIIRSeries64f_32f(in.data(), out.data(), 64, goodStates, 0), ippStsSizeErr);
    EXPECT_EQ(ippsIIRSeriesBatch64f_32f(nullptr, 1), ippStsNullPtrErr);

    // One bad job refuses the whole batch, the good jobs before it included.
    std::vector<float> out2(64, 5.0f);
    const IppsIIRSeriesJob64f_32f jobs[2] = {{in.data(), out.data(), 64, goodStates, 1},
                                             {in.data(), out2.data(), 0, other.testedStates.data(), 2}};
    EXPECT_EQ(ippsIIRSeriesBatch64f_32f(jobs, 2), ippStsSizeErr);
    EXPECT_EQ(ippsIIRSeriesBatch64f_32f(jobs, 0), ippStsSizeErr);

    EXPECT_TRUE(bitIdentical(out, untouched));
    EXPECT_TRUE(bitIdentical(out2, untouched));
    const std::vector<double> delayAfter = good.tested[0]->delay();
    EXPECT_EQ(std::memcmp(delayAfter.data(), goodDelay.data(), goodDelay.size() * sizeof(double)), 0);
}
