// IIR filters with double taps: against a plain transposed-direct-form-II reference written here,
// against closed-form responses, and for the state handling (blocks, delay lines, refusals).

#include "ZKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// Non-finite values that the refusal tests below write into taps, histories and settle inputs.
constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// ---- reference ----------------------------------------------------------------------------------

// One direct-form filter of order N on taps b0..bN, a0..aN, straight from the definition:
// divide by a0, then y = b0 x + d1, d_k = (b_k x - a_k y) + d_(k+1), d_(N+1) = 0.
struct ReferenceDirect
{
    int order;
    std::vector<double> b, a, d; // divided taps; d has order + 1 entries, the last always 0

    // Taps come as b0..bN followed by a0..aN, so a0 sits at taps[n + 1]. For order 1 the layout is
    // {b0, b1, a0, a1}, and a0 = taps[2]. The constructor divides every tap by a0 so that the
    // recursion in step works with a0 = 1. A null delay leaves all of d at zero. Otherwise the
    // first n entries are copied, and d[n] stays 0 as the end of the chain.
    ReferenceDirect(const double* taps, int n, const double* delay) : order(n), b(n + 1), a(n + 1), d(n + 1, 0.0)
    {
        const double a0 = taps[n + 1];
        for (int k = 0; k <= n; ++k)
        {
            b[k] = taps[k] / a0;
            a[k] = taps[n + 1 + k] / a0;
        }
        if (delay != nullptr)
            for (int k = 0; k < n; ++k)
                d[k] = delay[k];
    }

    // Transposed direct form II. The output uses only d[0]. Each d[k-1] is then rebuilt from d[k]
    // in rising k, so every d[k] is read before it is overwritten. The parenthesised (b x - a y) +
    // d fixes one rounding order. The kit is compared against this for exact equality, so a
    // different grouping could change the last bit. Example, order 1 from rest: y = b0 x, then d0
    // = b1 x - a1 y.
    double step(double x)
    {
        const double y = b[0] * x + d[0];
        for (int k = 1; k <= order; ++k)
            d[k - 1] = (b[k] * x - a[k] * y) + d[k];
        return y;
    }
};

// A cascade: one order-2 reference per section, fed in series in double.
struct ReferenceCascade
{
    // One order-2 ReferenceDirect per section, each dividing by its own a0.
    std::vector<ReferenceDirect> sections;

    // Section s reads its six taps (b0 b1 b2 a0 a1 a2) at offset 6 s and its two delay values at
    // offset 2 s. For three sections the delay line holds six entries, laid out as d1 d2 of
    // section 0, then section 1, then section 2.
    ReferenceCascade(const double* taps, int m, const double* delay)
    {
        for (int s = 0; s < m; ++s)
            sections.emplace_back(taps + 6 * s, 2, delay != nullptr ? delay + 2 * s : nullptr);
    }

    // Each section's output feeds the next in double. For float samples nothing is rounded to
    // float between sections; only referenceRun rounds the final value.
    double step(double x)
    {
        for (ReferenceDirect& s : sections)
            x = s.step(x);
        return x;
    }
};

// The reference is taken by value, so each run starts from the state it was built with. Samples
// are widened to double and the output is rounded to T once per sample.
template <typename Ref, typename T>
std::vector<T> referenceRun(Ref ref, const std::vector<T>& in)
{
    std::vector<T> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<T>(ref.step(static_cast<double>(in[i])));
    return out;
}

// ---- test filters -------------------------------------------------------------------------------

// Multiplies polynomials in z^-1.
std::vector<double> polyMul(const std::vector<double>& p, const std::vector<double>& q)
{
    // Needs both factors non-empty. The product has p.size() + q.size() - 1 coefficients. For
    // example, {1, -p} times {1, -q} gives {1, -(p + q), p q}.
    std::vector<double> r(p.size() + q.size() - 1, 0.0);
    for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t j = 0; j < q.size(); ++j)
            r[i + j] += p[i] * q[j];
    return r;
}

// A stable direct-form filter of the given order: real poles and zeros inside the unit circle,
// expanded into b and a, then every tap scaled by `scale` (a0 = scale, not 1).
std::vector<double> directTaps(int order, double scale, unsigned seed)
{
    // The same distribution draws both the zeros and the poles, alternating zero then pole, so
    // every root lies in (-0.9, 0.9) and the filter is stable. After `order` steps b and a each
    // have order + 1 coefficients. With the 0.7 gain on b, the result is laid out as b0..bN then
    // a0..aN. The same seed always gives the same taps.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pole(-0.9, 0.9);
    std::vector<double> b{0.7}, a{1.0};
    for (int k = 0; k < order; ++k)
    {
        b = polyMul(b, {1.0, -pole(rng)});
        a = polyMul(a, {1.0, -pole(rng)});
    }
    std::vector<double> taps;
    for (double v : b)
        taps.push_back(scale * v);
    for (double v : a)
        taps.push_back(scale * v);
    return taps;
}

// A cascade of resonant low-pass-ish sections (complex poles near the unit circle, as in the
// anti-alias filters), each section with its own negative a0.
std::vector<double> cascadeTaps(int sections, unsigned seed)
{
    std::mt19937 rng(seed);
    // Each denominator 1 - 2 r cos(w) z^-1 + r^2 z^-2 has the poles r e^(±jw), of magnitude r <
    // 0.98. The numerator's middle tap falls by 0.1 per section, reaching 0 at s = 5 and going
    // negative beyond. The factor c is drawn negative, so every section's a0 is negative and must
    // be divided out.
    std::uniform_real_distribution<double> radius(0.8, 0.98), angle(0.05, 2.5), scale(-3.0, -0.2);
    std::vector<double> taps;
    for (int s = 0; s < sections; ++s)
    {
        const double r = radius(rng), w = angle(rng), c = scale(rng);
        const double b[3] = {0.3, 0.5 - 0.1 * s, 0.3};
        const double a[3] = {1.0, -2.0 * r * std::cos(w), r * r};
        for (double v : b)
            taps.push_back(c * v);
        for (double v : a)
            taps.push_back(c * v);
    }
    return taps;
}

template <typename T>
std::vector<T> noise(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<T> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<T>(u(rng));
    // Overwrites the first random draw, so n must be at least 1.
    v[0] = static_cast<T>(1.0); // an impulse at the start, then noise
    return v;
}

// ---- the kit's filters behind one face, for float and double samples ----------------------------

template <typename T>
struct Kit;

// Float samples with double taps and a double delay line. Each wrapper picks the cascade or
// direct-form entry point from the flag, so the checks below are written once for both shapes.
template <>
struct Kit<float>
{
    using State = IppsIIRState64f_32f;
    static IppStatus size(bool biquad, int n, int* s)
    {
        return biquad ? ippsIIRGetStateSize64f_BiQuad_32f(n, s) : ippsIIRGetStateSize64f_32f(n, s);
    }
    static IppStatus init(bool biquad, State** st, const double* t, int n, const double* d, Ipp8u* buf)
    {
        return biquad ? ippsIIRInit64f_BiQuad_32f(st, t, n, d, buf) : ippsIIRInit64f_32f(st, t, n, d, buf);
    }
    static IppStatus run(const float* s, float* d, int n, State* st) { return ippsIIR64f_32f(s, d, n, st); }
    static IppStatus runInPlace(float* sd, int n, State* st) { return ippsIIR64f_32f_I(sd, n, st); }
    static IppStatus getDelay(const State* st, double* d) { return ippsIIRGetDlyLine64f_32f(st, d); }
    static IppStatus setDelay(State* st, const double* d) { return ippsIIRSetDlyLine64f_32f(st, d); }
    static IppStatus settle(State* st, double x) { return ippsIIRSetSteadyDlyLine64f_32f(st, x); }
};

// Double samples, with the same set of wrappers as the float specialisation.
template <>
struct Kit<double>
{
    using State = IppsIIRState_64f;
    static IppStatus size(bool biquad, int n, int* s)
    {
        return biquad ? ippsIIRGetStateSize_BiQuad_64f(n, s) : ippsIIRGetStateSize_64f(n, s);
    }
    static IppStatus init(bool biquad, State** st, const double* t, int n, const double* d, Ipp8u* buf)
    {
        return biquad ? ippsIIRInit_BiQuad_64f(st, t, n, d, buf) : ippsIIRInit_64f(st, t, n, d, buf);
    }
    static IppStatus run(const double* s, double* d, int n, State* st) { return ippsIIR_64f(s, d, n, st); }
    static IppStatus runInPlace(double* sd, int n, State* st) { return ippsIIR_64f_I(sd, n, st); }
    static IppStatus getDelay(const State* st, double* d) { return ippsIIRGetDlyLine_64f(st, d); }
    static IppStatus setDelay(State* st, const double* d) { return ippsIIRSetDlyLine_64f(st, d); }
    static IppStatus settle(State* st, double x) { return ippsIIRSetSteadyDlyLine_64f(st, x); }
};

// A filter in its own work buffer, the way the filter objects use the kit.
template <typename T>
class Filter
{
public:
    using K = Kit<T>;

    // Queries the state size for this shape and allocates that many bytes. EXPECT is used rather
    // than ASSERT because a gtest ASSERT cannot return from a constructor. The state itself is
    // placed inside buffer_ by load, so freeing the buffer in the destructor is the only cleanup.
    // Copying is deleted because two copies would free the same buffer.
    Filter(bool biquad, int n) : biquad_(biquad), n_(n)
    {
        int size = 0;
        EXPECT_EQ(K::size(biquad, n, &size), ippStsNoErr);
        EXPECT_GT(size, 0);
        buffer_ = ippsMalloc_8u(size);
    }
    ~Filter() { ippsFree(buffer_); }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // May be called again on the same buffer. A reload starts over from the given history (or
    // zeros). After a refused load the tests expect state_ to be null until a later valid load.
    IppStatus load(const std::vector<double>& taps, const double* delay = nullptr)
    {
        return K::init(biquad_, &state_, taps.data(), n_, delay, buffer_);
    }
    typename K::State* state() const { return state_; }
    // A direct form of order n keeps n delay values; a cascade keeps two per section.
    int delayLength() const { return biquad_ ? 2 * n_ : n_; }

    std::vector<T> run(const std::vector<T>& in)
    {
        std::vector<T> out(in.size());
        EXPECT_EQ(K::run(in.data(), out.data(), static_cast<int>(in.size()), state_), ippStsNoErr);
        return out;
    }

    // Runs the input through in consecutive blocks of the given lengths (cycled), in place.
    std::vector<T> runBlocks(std::vector<T> data, const std::vector<int>& blocks)
    {
        std::size_t start = 0;
        // Cycles through the block lengths and clips the last block to what is left. For 10
        // samples and blocks {1, 2, 3}, the calls get 1, 2, 3, 1, 2 and finally 1 sample. Every
        // block length must be positive; a zero entry would stall the loop.
        for (std::size_t k = 0; start < data.size(); ++k)
        {
            const int len = std::min<int>(blocks[k % blocks.size()], static_cast<int>(data.size() - start));
            EXPECT_EQ(K::runInPlace(data.data() + start, len, state_), ippStsNoErr);
            start += static_cast<std::size_t>(len);
        }
        return data;
    }

    // Reads exactly delayLength() values; the kit writes nothing beyond them.
    std::vector<double> delay() const
    {
        std::vector<double> d(delayLength());
        EXPECT_EQ(K::getDelay(state_, d.data()), ippStsNoErr);
        return d;
    }

private:
    bool biquad_;
    int n_;
    Ipp8u* buffer_ = nullptr;
    typename K::State* state_ = nullptr;
};

template <typename T>
bool bitIdentical(const std::vector<T>& x, const std::vector<T>& y)
{
    // Compares raw bytes. Unlike ==, this tells +0 from -0 and requires NaNs to match bit for bit,
    // so it is stricter than expectSameValues.
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(T)) == 0;
}

// Equal as values (+0 and -0 count as equal: the definition leaves the sign of a zero open).
template <typename T>
void expectSameValues(const std::vector<T>& got, const std::vector<T>& want)
{
    // Reporting stops after five mismatches to keep the output short. A NaN on either side never
    // compares equal, so it always counts as a mismatch.
    ASSERT_EQ(got.size(), want.size());
    int mismatches = 0;
    for (std::size_t i = 0; i < got.size() && mismatches < 5; ++i)
        if (!(got[i] == want[i]))
        {
            ADD_FAILURE() << "sample " << i << ": got " << got[i] << ", want " << want[i];
            ++mismatches;
        }
}

struct Shape
{
    bool biquad;
    int n; // order, or number of sections
};

std::string describe(const Shape& s)
{
    return (s.biquad ? "cascade of " : "direct form order ") + std::to_string(s.n);
}

std::vector<double> tapsFor(const Shape& s, unsigned seed)
{
    // Direct-form taps are scaled by -0.37, so a0 is neither 1 nor positive and the division by a0
    // is always exercised.
    return s.biquad ? cascadeTaps(s.n, seed) : directTaps(s.n, -0.37, seed);
}

template <typename T>
std::vector<T> referenceFor(const Shape& s, const std::vector<double>& taps, const std::vector<T>& in,
                            const double* delay = nullptr)
{
    // Picks the reference matching the kit filter: one direct filter of order n, or n order-2
    // sections.
    return s.biquad ? referenceRun(ReferenceCascade(taps.data(), s.n, delay), in)
                    : referenceRun(ReferenceDirect(taps.data(), s.n, delay), in);
}

// Orders 1..6 for direct form (and one beyond the specialised kernels), cascades of 1..4
// sections (and longer ones that take the other code paths).
const Shape shapes[] = {{false, 1}, {false, 2}, {false, 3}, {false, 4}, {false, 5}, {false, 6}, {false, 11},
                        {true, 1},  {true, 2},  {true, 3},  {true, 4},  {true, 7},  {true, 9},  {true, 10}};

template <typename T>
void checkAgainstReference()
{
    // The seed 11 n + biquad gives every shape its own taps. For example, direct order 3 uses seed
    // 33 and a cascade of 3 uses seed 34. All shapes share the same noise input. The comparison is
    // exact, so the kit must follow the reference's arithmetic order sample by sample.
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(describe(shape));
        const std::vector<double> taps = tapsFor(shape, 11u * shape.n + shape.biquad);
        const std::vector<T> in = noise<T>(3000, 5);
        Filter<T> f(shape.biquad, shape.n);
        ASSERT_EQ(f.load(taps), ippStsNoErr);
        expectSameValues(f.run(in), referenceFor(shape, taps, in));
    }
}

// ---- tests --------------------------------------------------------------------------------------

TEST(KitIIR, FloatSamplesMatchTheReference)
{
    checkAgainstReference<float>();
}

TEST(KitIIR, DoubleSamplesMatchTheReference)
{
    checkAgainstReference<double>();
}

// Worked numbers: b0' = 0.5 / -2 = -0.25, b1' = 0.1, a1' = -0.8. So h[0] = -0.25, h[1] = 0.1 -
// (-0.8)(-0.25) = -0.1, and h[n] = -0.1 * 0.8^(n-1). If the a taps were added instead of
// subtracted, the pole would sit at -0.8 and the signs would alternate.
TEST(KitIIR, FirstOrderImpulseResponseHasTheClosedForm)
{
    // H(z) = (b0 + b1 z^-1) / (a0 + a1 z^-1): h[0] = b0', h[n] = (b1' - a1' b0') (-a1')^(n-1),
    // with primes for the taps divided by a0. Fixes the sign convention of the a taps.
    const double b0 = 0.5, b1 = -0.2, a0 = -2.0, a1 = 1.6; // pole at z = 0.8
    const std::vector<double> taps = {b0, b1, a0, a1};
    Filter<double> f(false, 1);
    ASSERT_EQ(f.load(taps), ippStsNoErr);
    std::vector<double> impulse(60, 0.0);
    impulse[0] = 1.0;
    const std::vector<double> h = f.run(impulse);
    const double nb0 = b0 / a0, nb1 = b1 / a0, na1 = a1 / a0;
    EXPECT_DOUBLE_EQ(h[0], nb0);
    for (int n = 1; n < 60; ++n)
        EXPECT_NEAR(h[n], (nb1 - na1 * nb0) * std::pow(-na1, n - 1), 1e-15) << n;
}

// 40000 samples leave ample time for the transient to decay, since every pole radius is below
// 0.98. The crest is then read from the last 5000 samples. The relative tolerance also covers the
// largest sample falling slightly short of the true crest, because the sine is only seen at whole
// samples.
TEST(KitIIR, CascadeGainMatchesTheTransferFunction)
{
    // A sine through the cascade settles to |H(e^jw)| times its amplitude, H evaluated here as
    // the product of the sections' rational functions.
    const int sections = 4;
    const std::vector<double> taps = cascadeTaps(sections, 99);
    for (double w : {0.01, 0.3, 1.2, 2.8})
    {
        SCOPED_TRACE(w);
        std::complex<double> h(1.0, 0.0);
        const std::complex<double> z1 = std::polar(1.0, -w); // z^-1
        for (int s = 0; s < sections; ++s)
        {
            const double* t = taps.data() + 6 * s;
            // The raw taps are used without division: a common factor c cancels in each section's
            // ratio.
            h *= (t[0] + t[1] * z1 + t[2] * z1 * z1) / (t[3] + t[4] * z1 + t[5] * z1 * z1);
        }
        const int n = 40000;
        std::vector<double> in(n);
        for (int i = 0; i < n; ++i)
            in[i] = std::sin(w * i);
        Filter<double> f(true, sections);
        ASSERT_EQ(f.load(taps), ippStsNoErr);
        const std::vector<double> out = f.run(in);
        // Amplitude over the last few thousand samples, after the transient has died out.
        double peak = 0.0;
        for (int i = n - 5000; i < n; ++i)
            peak = std::max(peak, std::fabs(out[i]));
        EXPECT_NEAR(peak, std::abs(h), 2e-3 * std::abs(h) + 1e-12);
    }
}

// Multiplying every tap by c leaves each ratio b_k / a0 unchanged in exact arithmetic. With a
// power of two the floating-point products are exact too, so the output is identical byte for
// byte. Other constants are compared with a relative tolerance of 1e-5.
TEST(KitIIR, TapsScaledByAConstantGiveTheSameOutput)
{
    // Powers of two scale exactly, so the divided taps and the output are bit for bit the same;
    // other constants may move the divided taps by a rounding step.
    struct Case
    {
        double c;
        bool exact;
    };
    const Case cases[] = {{-1.0, true},  {-2.0, true},  {-0.25, true}, {-1024.0, true},
                          {-3.0, false}, {-0.1, false}, {7.3, false}};
    // Two direct orders and one cascade; the sign of c flips the sign of a0 in each case.
    for (const Shape& shape : {Shape{false, 3}, Shape{false, 5}, Shape{true, 4}})
    {
        const std::vector<double> taps = tapsFor(shape, 3);
        const std::vector<float> in = noise<float>(1000, 8);
        Filter<float> plain(shape.biquad, shape.n);
        ASSERT_EQ(plain.load(taps), ippStsNoErr);
        const std::vector<float> want = plain.run(in);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << describe(shape) << ", scale " << c.c);
            std::vector<double> scaled = taps;
            for (double& t : scaled)
                t *= c.c;
            Filter<float> f(shape.biquad, shape.n);
            ASSERT_EQ(f.load(scaled), ippStsNoErr);
            const std::vector<float> got = f.run(in);
            if (c.exact)
                EXPECT_TRUE(bitIdentical(got, want));
            else
                for (std::size_t i = 0; i < in.size(); ++i)
                    ASSERT_NEAR(got[i], want[i], 1e-5f * (std::fabs(want[i]) + 1.0f)) << i;
        }
    }
}

// The splits cover one sample per call, a fixed 7, 992 followed by the remaining 8, and two mixed
// cycles. Both the output and the final delay line must match a single whole run exactly, so no
// state may be lost or added at block edges.
template <typename T>
void checkBlockSplits()
{
    const std::vector<std::vector<int>> splits = {{1}, {7}, {992}, {1, 2, 3}, {5, 1, 1, 64}};
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(describe(shape));
        const std::vector<double> taps = tapsFor(shape, 21);
        const std::vector<T> in = noise<T>(1000, 4);
        Filter<T> whole(shape.biquad, shape.n);
        ASSERT_EQ(whole.load(taps), ippStsNoErr);
        const std::vector<T> want = whole.run(in);
        for (const std::vector<int>& blocks : splits)
        {
            SCOPED_TRACE(testing::Message() << "blocks starting " << blocks.front());
            Filter<T> f(shape.biquad, shape.n);
            ASSERT_EQ(f.load(taps), ippStsNoErr);
            EXPECT_TRUE(bitIdentical(f.runBlocks(in, blocks), want));
            EXPECT_TRUE(bitIdentical(f.delay(), whole.delay()));
        }
    }
}

TEST(KitIIR, FloatOutputIsIndependentOfBlockLengths)
{
    checkBlockSplits<float>();
}

TEST(KitIIR, DoubleOutputIsIndependentOfBlockLengths)
{
    checkBlockSplits<double>();
}

// A single in-place block of all 777 samples must equal the out-of-place run of the same input.
TEST(KitIIR, InPlaceEqualsOutOfPlace)
{
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(describe(shape));
        const std::vector<double> taps = tapsFor(shape, 2);
        const std::vector<float> in = noise<float>(777, 6);
        Filter<float> a(shape.biquad, shape.n), b(shape.biquad, shape.n);
        ASSERT_EQ(a.load(taps), ippStsNoErr);
        ASSERT_EQ(b.load(taps), ippStsNoErr);
        EXPECT_TRUE(bitIdentical(a.run(in), b.runBlocks(in, {777})));
    }
}

// The input is split at sample 500. The delay line read after the head must carry all the state:
// restoring it at initialisation or with setDelay must reproduce the tail of the uninterrupted run
// exactly.
TEST(KitIIR, DelayLineRoundTripContinuesTheSignal)
{
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(describe(shape));
        const std::vector<double> taps = tapsFor(shape, 17);
        const std::vector<double> in = noise<double>(1200, 9);
        const std::vector<double> head(in.begin(), in.begin() + 500), tail(in.begin() + 500, in.end());

        Filter<double> through(shape.biquad, shape.n);
        ASSERT_EQ(through.load(taps), ippStsNoErr);
        const std::vector<double> want = through.run(in);
        const std::vector<double> wantTail(want.begin() + 500, want.end());

        Filter<double> first(shape.biquad, shape.n);
        ASSERT_EQ(first.load(taps), ippStsNoErr);
        first.run(head);
        const std::vector<double> history = first.delay();

        // Continue from the history given at initialisation...
        Filter<double> resumed(shape.biquad, shape.n);
        ASSERT_EQ(resumed.load(taps, history.data()), ippStsNoErr);
        // The delay line read right after initialisation returns the given history unchanged.
        EXPECT_TRUE(bitIdentical(resumed.delay(), history));
        EXPECT_TRUE(bitIdentical(resumed.run(tail), wantTail));

        // ...or set into a freshly loaded filter.
        Filter<double> set(shape.biquad, shape.n);
        ASSERT_EQ(set.load(taps), ippStsNoErr);
        ASSERT_EQ(Kit<double>::setDelay(set.state(), history.data()), ippStsNoErr);
        EXPECT_TRUE(bitIdentical(set.run(tail), wantTail));
    }
}

// The history steps down by 0.125 from 0.25. Order 1 gets {0.25}; order 4 gets 0.25, 0.125, 0,
// -0.125; the cascade of 3 gets six values down to -0.375. The exact match also confirms the
// per-section d1, d2 layout assumed by ReferenceCascade.
TEST(KitIIR, GivenHistoryMatchesTheReference)
{
    // A filter started from a non-zero delay line follows the reference started from it.
    for (const Shape& shape : {Shape{false, 1}, Shape{false, 4}, Shape{true, 3}})
    {
        SCOPED_TRACE(describe(shape));
        const std::vector<double> taps = tapsFor(shape, 31);
        std::vector<double> history(shape.biquad ? 2 * shape.n : shape.n);
        for (std::size_t k = 0; k < history.size(); ++k)
            history[k] = 0.25 - 0.125 * static_cast<double>(k);
        const std::vector<float> in = noise<float>(300, 12);
        Filter<float> f(shape.biquad, shape.n);
        ASSERT_EQ(f.load(taps, history.data()), ippStsNoErr);
        expectSameValues(f.run(in), referenceFor(shape, taps, in, history.data()));
    }
}

// The buffer is two entries longer than the delay line (3 for order 3, 4 for two sections). The -7
// sentinels in the extra entries must survive the read.
TEST(KitIIR, DelayLineReadWritesExactlyItsLength)
{
    for (const Shape& shape : {Shape{false, 3}, Shape{true, 2}})
    {
        SCOPED_TRACE(describe(shape));
        Filter<float> f(shape.biquad, shape.n);
        ASSERT_EQ(f.load(tapsFor(shape, 1)), ippStsNoErr);
        f.run(noise<float>(50, 1));
        const int len = f.delayLength();
        std::vector<double> out(len + 2, -7.0);
        ASSERT_EQ(Kit<float>::getDelay(f.state(), out.data()), ippStsNoErr);
        EXPECT_EQ(out[len], -7.0);
        EXPECT_EQ(out[len + 1], -7.0);
    }
}

// First output: 0.02 * 0.3 + 0.3 = 0.306. After that the error decays with the pole at 0.96, and
// 0.96^400 is about 8e-8, well inside the 1e-6 tolerance.
TEST(KitIIR, OrderOneDelayLinePresetToTheInputLevel)
{
    // A unity-DC-gain low-pass with d1 preset to v, fed the constant v: the first output is
    // v (1 + b0'), then the output goes to v.
    const double b0 = 0.02, a0 = 1.0, a1 = -0.96; // b1 = b0, DC gain 2 b0 / (a0 + a1) = 1
    const std::vector<double> taps = {b0, b0, a0, a1};
    const double v = 0.3;
    Filter<double> f(false, 1);
    // A single value, since order 1 has a one-entry delay line.
    ASSERT_EQ(f.load(taps, &v), ippStsNoErr);
    const std::vector<double> out = f.run(std::vector<double>(400, v));
    EXPECT_DOUBLE_EQ(out[0], v * (1.0 + b0 / a0));
    EXPECT_NEAR(out.back(), v, 1e-6);
}

// A filter settled at v goes on as one that has heard v for a long time: fed v, it gives the
// same output (and holds it), where one started from rest would ring up first.
template <typename T>
void checkSettledFilters()
{
    // The seed 21 n + biquad gives each shape its own taps. For float, v is rounded to float, and
    // both filters see that same value, widened to double, as their input level.
    const T v = static_cast<T>(0.3);
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(describe(shape));
        const std::vector<double> taps = tapsFor(shape, 21u * shape.n + shape.biquad);
        Filter<T> settled(shape.biquad, shape.n), longRun(shape.biquad, shape.n);
        ASSERT_EQ(settled.load(taps), ippStsNoErr);
        ASSERT_EQ(longRun.load(taps), ippStsNoErr);
        ASSERT_EQ(Filter<T>::K::settle(settled.state(), v), ippStsNoErr);
        longRun.run(std::vector<T>(20000, v)); // the slowest pole here dies away within a few hundred

        const std::vector<T> got = settled.run(std::vector<T>(64, v));
        const std::vector<T> want = longRun.run(std::vector<T>(64, v));
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 1e-6 * std::fabs(static_cast<double>(want[i])) + 1e-12) << "sample " << i;
        // The internal states must agree as well as the outputs, with a relative tolerance of
        // 1e-9.
        const std::vector<double> a = settled.delay(), b = longRun.delay();
        for (std::size_t k = 0; k < a.size(); ++k)
            EXPECT_NEAR(a[k], b[k], 1e-9 * (std::fabs(b[k]) + 1.0)) << "delay " << k;
    }
}

TEST(KitIIR, SettledFilterGoesOnAsAfterALongSteadyInput)
{
    checkSettledFilters<float>();
    checkSettledFilters<double>();
}

// A section's steady state for a constant input needs the sum of its a taps to be non-zero. The
// integrator's a taps sum to 1 - 1 = 0. In the cascade, the first section's sum is 1 - 1.2 + 0.5 =
// 0.3, but the second's is 1 - 2 + 1 = 0. Every refusal must leave the delay line bit for bit as
// it was.
TEST(KitIIR, SettleRefusesWhatHasNoSteadyStateAndKeepsTheHistory)
{
    struct Case
    {
        const char* what;
        Shape shape;
        std::vector<double> taps;
        double input;
        IppStatus status;
    };
    const std::vector<double> lowPass = directTaps(2, 1.0, 5);
    const Case cases[] = {
        {"an integrator (pole at z = 1)", {false, 1}, {1.0, 0.0, 1.0, -1.0}, 0.5, ippStsDivByZeroErr},
        // The first section has a steady state; the second, a double pole at z = 1, has none: the
        // first must not be written either.
        {"a cascade whose second section has a pole at z = 1",
         {true, 2},
         {0.3, 0.5, 0.3, 1.0, -1.2, 0.5, 1.0, 0.0, 0.0, 1.0, -2.0, 1.0},
         0.5,
         ippStsDivByZeroErr},
        {"a NaN input", {false, 2}, lowPass, quietNaN, ippStsBadArgErr},
        {"an infinite input", {false, 2}, lowPass, -infinity, ippStsBadArgErr},
        {"an input whose steady state overflows", {false, 2}, lowPass, 1e308, ippStsDivByZeroErr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Filter<float> f(c.shape.biquad, c.shape.n);
        ASSERT_EQ(f.load(c.taps), ippStsNoErr);
        // Running some noise first makes the history non-zero, so any partial write would show up
        // in the comparison.
        f.run(noise<float>(40, 3));
        const std::vector<double> history = f.delay();
        EXPECT_EQ(Kit<float>::settle(f.state(), c.input), c.status);
        EXPECT_TRUE(bitIdentical(f.delay(), history));
    }
    // A null state is refused for both sample types.
    EXPECT_EQ(Kit<float>::settle(nullptr, 0.5), ippStsNullPtrErr);
    EXPECT_EQ(Kit<double>::settle(nullptr, 0.5), ippStsNullPtrErr);
}

// A null history and an explicit history of zeros must give identical output.
TEST(KitIIR, NullHistoryIsACleanStart)
{
    for (const Shape& shape : {Shape{false, 5}, Shape{true, 4}})
    {
        const std::vector<double> taps = tapsFor(shape, 8);
        const std::vector<double> zeros(shape.biquad ? 2 * shape.n : shape.n, 0.0);
        const std::vector<float> in = noise<float>(200, 2);
        Filter<float> a(shape.biquad, shape.n), b(shape.biquad, shape.n);
        ASSERT_EQ(a.load(taps), ippStsNoErr);
        ASSERT_EQ(b.load(taps, zeros.data()), ippStsNoErr);
        EXPECT_TRUE(bitIdentical(a.run(in), b.run(in)));
    }
}

// The same filter is loaded, run on unrelated input, then loaded again. It must then behave
// exactly like a freshly loaded one, so no leftover history survives the reload.
TEST(KitIIR, ReloadingClearsTheHistory)
{
    const Shape shape{true, 4};
    const std::vector<double> taps = tapsFor(shape, 4);
    const std::vector<float> in = noise<float>(300, 3);
    Filter<float> fresh(shape.biquad, shape.n);
    ASSERT_EQ(fresh.load(taps), ippStsNoErr);
    const std::vector<float> want = fresh.run(in);

    Filter<float> f(shape.biquad, shape.n);
    ASSERT_EQ(f.load(taps), ippStsNoErr);
    f.run(noise<float>(123, 77));
    ASSERT_EQ(f.load(taps), ippStsNoErr);
    EXPECT_TRUE(bitIdentical(f.run(in), want));
}

// Valid orders up to 64 give a positive size in all four variants. Refused orders must leave the
// -5 sentinel untouched. The INT_MAX and INT_MAX / 2 queries, and the null output pointer, are
// refused in the same way.
TEST(KitIIR, StateSizeQuery)
{
    for (int n : {1, 2, 5, 64})
    {
        int a = 0, b = 0, c = 0, d = 0;
        EXPECT_EQ(ippsIIRGetStateSize64f_32f(n, &a), ippStsNoErr);
        EXPECT_EQ(ippsIIRGetStateSize64f_BiQuad_32f(n, &b), ippStsNoErr);
        EXPECT_EQ(ippsIIRGetStateSize_64f(n, &c), ippStsNoErr);
        EXPECT_EQ(ippsIIRGetStateSize_BiQuad_64f(n, &d), ippStsNoErr);
        EXPECT_GT(a, 0);
        EXPECT_GT(b, 0);
        EXPECT_GT(c, 0);
        EXPECT_GT(d, 0);
    }
    for (int n : {0, -1, std::numeric_limits<int>::min()})
    {
        int size = -5;
        EXPECT_NE(ippsIIRGetStateSize64f_32f(n, &size), ippStsNoErr);
        EXPECT_NE(ippsIIRGetStateSize64f_BiQuad_32f(n, &size), ippStsNoErr);
        EXPECT_NE(ippsIIRGetStateSize_64f(n, &size), ippStsNoErr);
        EXPECT_NE(ippsIIRGetStateSize_BiQuad_64f(n, &size), ippStsNoErr);
        EXPECT_EQ(size, -5);
    }
    // A size that does not fit an int is refused rather than wrapped.
    int size = -5;
    EXPECT_NE(ippsIIRGetStateSize64f_32f(std::numeric_limits<int>::max(), &size), ippStsNoErr);
    EXPECT_NE(ippsIIRGetStateSize64f_BiQuad_32f(std::numeric_limits<int>::max() / 2, &size), ippStsNoErr);
    EXPECT_EQ(size, -5);
    EXPECT_EQ(ippsIIRGetStateSize64f_32f(2, nullptr), ippStsNullPtrErr);
}

TEST(KitIIR, WorksInABufferOfAnyAlignment)
{
    // The state aligns itself inside the buffer: the reported size suffices at any offset.
    const Shape shape{true, 3};
    const std::vector<double> taps = tapsFor(shape, 6);
    const std::vector<float> in = noise<float>(100, 6);
    Filter<float> ref(shape.biquad, shape.n);
    ASSERT_EQ(ref.load(taps), ippStsNoErr);
    const std::vector<float> want = ref.run(in);
    int size = 0;
    ASSERT_EQ(ippsIIRGetStateSize64f_BiQuad_32f(shape.n, &size), ippStsNoErr);
    for (int offset : {1, 8, 13, 63})
    {
        SCOPED_TRACE(offset);
        // The state is placed offset bytes into a byte vector of exactly size + offset bytes. The
        // output must match the reference filter, whose buffer came from ippsMalloc_8u.
        std::vector<Ipp8u> storage(static_cast<std::size_t>(size + offset));
        IppsIIRState64f_32f* state = nullptr;
        ASSERT_EQ(ippsIIRInit64f_BiQuad_32f(&state, taps.data(), shape.n, nullptr, storage.data() + offset),
                  ippStsNoErr);
        std::vector<float> out(in.size());
        ASSERT_EQ(ippsIIR64f_32f(in.data(), out.data(), static_cast<int>(in.size()), state), ippStsNoErr);
        EXPECT_TRUE(bitIdentical(out, want));
    }
}

// One bad tap to write into otherwise valid taps.
struct Refusal
{
    std::string what;
    Shape shape;
    int tapIndex; // tap to spoil, or -1
    double value; // value written there
};

// The indices follow the b-then-a layout, with a0 at n + 1. Order 3 has a0 at 4 and order 1 at 2.
// Order 5 has aN at 5 + 1 + 5 = 11. Section s of a cascade starts at 6 s, so the second section's
// a0 is at 9 and the last of four sections' b1 is at 19. The overflow case sets b0 to 1e300 and a0
// to 1e-300, and the quotient 1e600 is beyond double range.
TEST(KitIIR, InitRefusesBadTaps)
{
    const Refusal cases[] = {
        {"a0 = 0", {false, 3}, 4, 0.0},
        {"a0 = -0", {false, 1}, 2, -0.0},
        {"a0 = 0 in the second section", {true, 3}, 9, 0.0},
        {"NaN b0", {false, 2}, 0, quietNaN},
        {"inf bN", {false, 2}, 2, infinity},
        {"-inf a0", {false, 2}, 3, -infinity},
        {"NaN aN", {false, 5}, 11, quietNaN},
        {"inf b1 of the last section", {true, 4}, 19, infinity},
        {"NaN a2 of the first section", {true, 2}, 5, quietNaN},
        {"taps overflow when divided", {false, 1}, 2, 1e-300},
    };
    for (const Refusal& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<double> taps = tapsFor(c.shape, 5);
        if (c.what == "taps overflow when divided")
            taps[0] = 1e300;
        taps[c.tapIndex] = c.value;
        Filter<float> f(c.shape.biquad, c.shape.n);
        // A valid load comes first, so the test shows that a refused load also drops a previously
        // valid state pointer.
        ASSERT_EQ(f.load(tapsFor(c.shape, 5)), ippStsNoErr); // a loaded state that the refusal drops
        EXPECT_NE(f.load(taps), ippStsNoErr);
        EXPECT_EQ(f.state(), nullptr);
        // A valid load afterwards works again.
        EXPECT_EQ(f.load(tapsFor(c.shape, 5)), ippStsNoErr);
        EXPECT_NE(f.state(), nullptr);
    }
}

// The buffer is sized for a direct filter of order 2 and is shared by every case. It is allocated
// by hand and freed at the end.
TEST(KitIIR, InitRefusesBadArguments)
{
    const std::vector<double> taps = directTaps(2, 1.0, 1);
    int size = 0;
    ASSERT_EQ(ippsIIRGetStateSize64f_32f(2, &size), ippStsNoErr);
    Ipp8u* buffer = ippsMalloc_8u(size);
    // Two entries match the order-2 delay line; the bad value is always the second entry.
    const double finite[2] = {0.0, 0.0}, nan[2] = {0.0, quietNaN}, inf[2] = {0.0, infinity},
                 minusInf[2] = {0.0, -infinity};

    struct Case
    {
        const char* what;
        bool biquad;
        const double* taps;
        int order;
        const double* history;
        Ipp8u* buffer;
    };
    const Case cases[] = {
        {"order 0", false, taps.data(), 0, nullptr, buffer},
        {"order -2", false, taps.data(), -2, nullptr, buffer},
        {"no taps", false, nullptr, 2, nullptr, buffer},
        {"no work buffer", false, taps.data(), 2, nullptr, nullptr},
        {"no sections", true, taps.data(), 0, nullptr, buffer},
        {"NaN in the history", false, taps.data(), 2, nan, buffer},
        {"infinity in the history", false, taps.data(), 2, inf, buffer},
        {"-infinity in the history", false, taps.data(), 2, minusInf, buffer},
    };
    for (const Case& c : cases)
    {
        // The state pointer starts at the work buffer, where a half-made state would stand.
        auto* state = reinterpret_cast<IppsIIRState64f_32f*>(buffer);
        // Every case must fail and set the state pointer to null, even though it started non-null.
        const IppStatus status = Kit<float>::init(c.biquad, &state, c.taps, c.order, c.history, c.buffer);
        EXPECT_NE(status, ippStsNoErr) << c.what;
        EXPECT_EQ(state, nullptr) << c.what;
    }
    // A null place to store the state pointer is refused outright.
    EXPECT_EQ(ippsIIRInit64f_32f(nullptr, taps.data(), 2, nullptr, buffer), ippStsNullPtrErr);
    // The same taps and history of finite values are accepted.
    auto* state = reinterpret_cast<IppsIIRState64f_32f*>(buffer);
    EXPECT_EQ(ippsIIRInit64f_32f(&state, taps.data(), 2, finite, buffer), ippStsNoErr);
    ippsFree(buffer);
}

// After the NaN history is refused, the earlier good values must read back exactly. Null history
// and null state are refused.
TEST(KitIIR, SetDelayLineRefusesNonFiniteValues)
{
    Filter<double> f(false, 2);
    ASSERT_EQ(f.load(directTaps(2, 1.0, 3)), ippStsNoErr);
    const double good[2] = {0.5, -0.25};
    ASSERT_EQ(Kit<double>::setDelay(f.state(), good), ippStsNoErr);
    const double bad[2] = {1.0, quietNaN};
    EXPECT_NE(Kit<double>::setDelay(f.state(), bad), ippStsNoErr);
    EXPECT_EQ(f.delay(), std::vector<double>(good, good + 2));
    EXPECT_EQ(Kit<double>::setDelay(f.state(), nullptr), ippStsNullPtrErr);
    EXPECT_EQ(Kit<double>::setDelay(nullptr, good), ippStsNullPtrErr);
}

// Lengths 0 and -1 give a size error in both forms. Null pointers give a null-pointer error. After
// all of these, the input, the output and the delay line must be untouched.
TEST(KitIIR, NonPositiveLengthOrNullChangesNothing)
{
    Filter<float> f(true, 2);
    ASSERT_EQ(f.load(cascadeTaps(2, 1)), ippStsNoErr);
    f.run(noise<float>(20, 1));
    const std::vector<double> history = f.delay();
    std::vector<float> buf(8, 0.5f), out(8, -3.0f);
    for (int n : {0, -1})
    {
        EXPECT_EQ(ippsIIR64f_32f(buf.data(), out.data(), n, f.state()), ippStsSizeErr);
        EXPECT_EQ(ippsIIR64f_32f_I(buf.data(), n, f.state()), ippStsSizeErr);
    }
    EXPECT_EQ(ippsIIR64f_32f(buf.data(), out.data(), 8, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIR64f_32f(nullptr, out.data(), 8, f.state()), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIR64f_32f_I(nullptr, 8, f.state()), ippStsNullPtrErr);
    EXPECT_EQ(buf, std::vector<float>(8, 0.5f));
    EXPECT_EQ(out, std::vector<float>(8, -3.0f));
    EXPECT_TRUE(bitIdentical(f.delay(), history));

    double d[2] = {1.0, 2.0};
    // With a null state and length 0 the result is still a null-pointer error, so the state is
    // checked before the length.
    EXPECT_EQ(ippsIIR_64f(d, d, 0, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIRGetDlyLine_64f(nullptr, d), ippStsNullPtrErr);
    EXPECT_EQ(d[0], 1.0);
}

// The burst alternates ±1e6 for 100 samples, followed by 19900 zeros. Every output must stay
// finite and the last one must be below 1e-20, which is still far above the smallest normal float.
TEST(KitIIR, QuietInputDecaysWithoutNonFiniteValues)
{
    // A loud burst, then silence: the output stays finite and goes to (near) zero.
    for (const Shape& shape : {Shape{false, 5}, Shape{true, 4}})
    {
        Filter<float> f(shape.biquad, shape.n);
        ASSERT_EQ(f.load(tapsFor(shape, 13)), ippStsNoErr);
        std::vector<float> in(20000, 0.0f);
        for (int i = 0; i < 100; ++i)
            in[i] = (i % 2 != 0) ? 1e6f : -1e6f;
        const std::vector<float> out = f.run(in);
        for (float v : out)
            ASSERT_TRUE(std::isfinite(v));
        EXPECT_LT(std::fabs(out.back()), 1e-20f);
    }
}
} // namespace
