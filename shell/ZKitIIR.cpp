// Signal kit: IIR filters with double taps, on float or double samples.
//
// Every filter is the transposed direct form II on taps divided by a0, all arithmetic in double:
//     y = b0 x + d1
//     d_k = (b_k x - a_k y) + d_(k+1)    k = 1 .. N-1
//     d_N = b_N x - a_N y
// (d_(N+1) is zero; adding it would change at most the sign of a zero, so it is left out.)
// A biquad cascade is the same with N = 2 per section, the output of one section being the input
// of the next, still in double; float samples are widened on the way in and narrowed once on the
// way out.
//
// The work per sample is bounded by the recursion y -> a1 y -> - -> + d2 -> next y, four dependent
// double operations that must stay in this order for the results to be exact. The kernels are
// therefore written so that nothing else sits on that chain: the order (or section count) is a
// template argument, taps and delay line are locals held in registers for the whole block and the
// delay line is written back once at the end. A cascade makes one pass over the samples with all
// its sections in flight at once (section k on one sample beside section k-1 on the next), so
// that a cascade of several sections costs little more than one section.

#include "ZKit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace
{
enum class Layout : int
{
    Direct = 1,
    Biquad = 2
};

// Lives at the start of the caller's buffer (64-byte aligned), followed by the taps and the
// delay line.
struct IIRCore
{
    Layout layout;
    int order;        // direct form: N; cascade: number of sections
    int delayLength;  // N, or 2 per section
    double* taps;     // direct form: b0..bN, a1..aN; cascade per section: b0 b1 b2 a1 a2 (divided)
    double* delay;    // d1..dN, or d1 d2 per section
};

constexpr std::size_t kAlign = 64;

constexpr std::size_t roundUp(std::size_t v)
{
    return (v + kAlign - 1) / kAlign * kAlign;
}

int tapCount(Layout layout, int order)
{
    return layout == Layout::Direct ? 2 * order + 1 : 5 * order;
}

int delayCount(Layout layout, int order)
{
    return layout == Layout::Direct ? order : 2 * order;
}

// Bytes the state needs, including room to align it inside an arbitrary buffer; 0 when the
// request is out of range.
std::size_t stateBytes(Layout layout, int order)
{
    if (order < 1)
        return 0;
    const std::size_t perUnit = layout == Layout::Direct ? 3 : 7; // doubles per order / section
    const std::size_t maxOrder = (static_cast<std::size_t>(std::numeric_limits<int>::max()) / sizeof(double)) / perUnit;
    if (static_cast<std::size_t>(order) > maxOrder)
        return 0;
    const std::size_t bytes = kAlign + roundUp(sizeof(IIRCore))
                              + roundUp(static_cast<std::size_t>(tapCount(layout, order)) * sizeof(double))
                              + static_cast<std::size_t>(delayCount(layout, order)) * sizeof(double);
    return bytes <= static_cast<std::size_t>(std::numeric_limits<int>::max()) ? bytes : 0;
}

IppStatus getStateSize(Layout layout, int order, int* size)
{
    if (size == nullptr)
        return ippStsNullPtrErr;
    if (order < 1)
        return ippStsIIROrderErr;
    const std::size_t bytes = stateBytes(layout, order);
    if (bytes == 0)
        return ippStsSizeErr;
    *size = static_cast<int>(bytes);
    return ippStsNoErr;
}

bool allFinite(const double* v, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// Checks everything the filter needs; touches nothing.
IppStatus validate(const double* taps, int order, const double* delayLine, const Ipp8u* buffer, Layout layout)
{
    if (taps == nullptr || buffer == nullptr)
        return ippStsNullPtrErr;
    if (order < 1)
        return ippStsIIROrderErr;
    if (stateBytes(layout, order) == 0)
        return ippStsSizeErr;

    const int rawCount = layout == Layout::Direct ? 2 * (order + 1) : 6 * order;
    if (!allFinite(taps, rawCount))
        return ippStsBadArgErr;
    if (delayLine != nullptr && !allFinite(delayLine, delayCount(layout, order)))
        return ippStsBadArgErr;

    // Every a0 must be non-zero, and the divided taps must stay finite (a tiny a0 could overflow).
    const int groups = layout == Layout::Direct ? 1 : order;
    const int groupSize = layout == Layout::Direct ? order + 1 : 3;
    for (int g = 0; g < groups; ++g)
    {
        const double* t = taps + 2 * groupSize * g;
        const double a0 = t[groupSize];
        if (a0 == 0.0)
            return ippStsDivByZeroErr;
        for (int k = 0; k < 2 * groupSize; ++k)
            if (!std::isfinite(t[k] / a0))
                return ippStsBadArgErr;
    }
    return ippStsNoErr;
}

// Fills a state record placed at the aligned start of the buffer; the taps and the delay line
// follow it.
void fill(IIRCore& core, Ipp8u* start, const double* taps, int order, const double* delayLine, Layout layout)
{
    const int delayLength = delayCount(layout, order);
    core.layout = layout;
    core.order = order;
    core.delayLength = delayLength;
    core.taps = reinterpret_cast<double*>(start + roundUp(sizeof(IIRCore)));
    core.delay = reinterpret_cast<double*>(start + roundUp(sizeof(IIRCore))
                                           + roundUp(static_cast<std::size_t>(tapCount(layout, order)) * sizeof(double)));

    const int groups = layout == Layout::Direct ? 1 : order;
    const int groupSize = layout == Layout::Direct ? order + 1 : 3;
    double* stored = core.taps;
    for (int g = 0; g < groups; ++g)
    {
        const double* t = taps + 2 * groupSize * g;
        const double a0 = t[groupSize];
        for (int k = 0; k < groupSize; ++k)
            *stored++ = t[k] / a0; // b0 .. bN
        for (int k = 1; k < groupSize; ++k)
            *stored++ = t[groupSize + k] / a0; // a1 .. aN
    }

    if (delayLine != nullptr)
        std::memcpy(core.delay, delayLine, static_cast<std::size_t>(delayLength) * sizeof(double));
    else
        for (int k = 0; k < delayLength; ++k)
            core.delay[k] = 0.0;
}

// ---- kernels ------------------------------------------------------------------------------------
// src and dst may be the same array: sample i is read before it is written.

template <int N, typename T>
void runDirect(const T* src, T* dst, int n, const double* taps, double* delay)
{
    double b[N + 1];
    double a[N + 1];
    double d[N];
    for (int k = 0; k <= N; ++k)
        b[k] = taps[k];
    a[0] = 1.0;
    for (int k = 1; k <= N; ++k)
        a[k] = taps[N + k];
    for (int k = 0; k < N; ++k)
        d[k] = delay[k];

    for (int i = 0; i < n; ++i)
    {
        const double x = static_cast<double>(src[i]);
        const double y = b[0] * x + d[0];
        for (int k = 1; k < N; ++k)
            d[k - 1] = (b[k] * x - a[k] * y) + d[k];
        d[N - 1] = b[N] * x - a[N] * y;
        dst[i] = static_cast<T>(y);
    }

    for (int k = 0; k < N; ++k)
        delay[k] = d[k];
}

template <typename T>
void runDirectAnyOrder(const T* src, T* dst, int n, int order, const double* taps, double* d)
{
    const double* b = taps;
    const double* a = taps + order; // a[k] for k = 1 .. order
    for (int i = 0; i < n; ++i)
    {
        const double x = static_cast<double>(src[i]);
        const double y = b[0] * x + d[0];
        for (int k = 1; k < order; ++k)
            d[k - 1] = (b[k] * x - a[k] * y) + d[k];
        d[order - 1] = b[order] * x - a[order] * y;
        dst[i] = static_cast<T>(y);
    }
}

// One biquad section, one sample: the definition's operations in the definition's order.
struct Section
{
    double b0, b1, b2, a1, a2;
    double d1, d2;

    double step(double x)
    {
        const double y = b0 * x + d1;
        d1 = (b1 * x - a1 * y) + d2;
        d2 = b2 * x - a2 * y;
        return y;
    }
};

// A single section: nothing to overlap with, a plain loop with the state in registers.
template <typename In, typename Out>
void runOneSection(const In* src, Out* dst, int n, const double* taps, double* delay)
{
    Section s{taps[0], taps[1], taps[2], taps[3], taps[4], delay[0], delay[1]};
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<Out>(s.step(static_cast<double>(src[i])));
    delay[0] = s.d1;
    delay[1] = s.d2;
}

typedef double Pair __attribute__((vector_size(16)));
typedef long long PairIndex __attribute__((vector_size(16)));

// M >= 2 sections as a wavefront: at step i, section s works on sample i - s, so the sections of
// one step are independent of each other and run side by side, two per SSE2 vector (K vectors).
// Section s takes as input what section s - 1 produced one step earlier; each lane does exactly
// the scalar operations of its section, so the output is the same as running every sample
// through all sections in turn. The first M - 1 and last M - 1 steps of a block have lanes whose
// sample lies outside the block; those steps run lane by lane and skip such lanes. In is the
// first section's input type and Out the last section's output type; in between the signal stays
// double.
template <int M, typename In, typename Out>
void runCascade(const In* src, Out* dst, int n, const double* taps, double* delay)
{
    static_assert(M >= 2, "one section has its own loop");
    constexpr int K = (M + 1) / 2;
    constexpr int L = 2 * K;
    constexpr int last = M - 1;

    // Lane l is section l; a lane beyond the last section (odd M) has zero taps and is ignored.
    Section lane[L] = {};
    double prev[L] = {}; // each lane's latest output, the next lane's next input
    for (int s = 0; s < M; ++s)
        lane[s] = Section{taps[5 * s], taps[5 * s + 1], taps[5 * s + 2], taps[5 * s + 3], taps[5 * s + 4],
                          delay[2 * s], delay[2 * s + 1]};

    const auto partialStep = [&](int i) {
        double x[L];
        x[0] = i < n ? static_cast<double>(src[i]) : 0.0;
        for (int l = 1; l < L; ++l)
            x[l] = prev[l - 1];
        for (int l = 0; l < M; ++l)
            if (i - l >= 0 && i - l < n)
                prev[l] = lane[l].step(x[l]);
        if (i - last >= 0 && i - last < n)
            dst[i - last] = static_cast<Out>(prev[last]);
    };

    int i = 0;
    for (; i < last && i < n + last; ++i)
        partialStep(i);

    if (i < n)
    {
        Pair b0[K], b1[K], b2[K], a1[K], a2[K], d1[K], d2[K], y[K];
        for (int p = 0; p < K; ++p)
        {
            const Section& u = lane[2 * p];
            const Section& v = lane[2 * p + 1];
            b0[p] = Pair{u.b0, v.b0};
            b1[p] = Pair{u.b1, v.b1};
            b2[p] = Pair{u.b2, v.b2};
            a1[p] = Pair{u.a1, v.a1};
            a2[p] = Pair{u.a2, v.a2};
            d1[p] = Pair{u.d1, v.d1};
            d2[p] = Pair{u.d2, v.d2};
            y[p] = Pair{prev[2 * p], prev[2 * p + 1]};
        }
        for (; i < n; ++i)
        {
            Pair x[K];
            x[0] = __builtin_shuffle(Pair{static_cast<double>(src[i]), 0.0}, y[0], PairIndex{0, 2});
            for (int p = 1; p < K; ++p)
                x[p] = __builtin_shuffle(y[p - 1], y[p], PairIndex{1, 2});
            for (int p = 0; p < K; ++p)
            {
                y[p] = b0[p] * x[p] + d1[p];
                d1[p] = (b1[p] * x[p] - a1[p] * y[p]) + d2[p];
                d2[p] = b2[p] * x[p] - a2[p] * y[p];
            }
            dst[i - last] = static_cast<Out>(y[last / 2][last % 2]);
        }
        for (int p = 0; p < K; ++p)
            for (int h = 0; h < 2; ++h)
            {
                lane[2 * p + h].d1 = d1[p][h];
                lane[2 * p + h].d2 = d2[p][h];
                prev[2 * p + h] = y[p][h];
            }
    }

    for (; i < n + last; ++i)
        partialStep(i);

    for (int s = 0; s < M; ++s)
    {
        delay[2 * s] = lane[s].d1;
        delay[2 * s + 1] = lane[s].d2;
    }
}

// Longer cascades: groups of kGroup sections, each group over a chunk of samples kept in double
// on the stack, so every section still sees exactly the double output of the one before it.
constexpr int kGroup = 4;
constexpr int kChunk = 256;

template <typename T>
void runCascadeLong(const T* src, T* dst, int n, int sections, const double* taps, double* delay)
{
    double work[kChunk];
    for (int start = 0; start < n; start += kChunk)
    {
        const int len = n - start < kChunk ? n - start : kChunk;
        runCascade<kGroup>(src + start, work, len, taps, delay);
        int s = kGroup;
        for (; s + kGroup < sections; s += kGroup)
            runCascade<kGroup>(work, work, len, taps + 5 * s, delay + 2 * s);
        const double* t = taps + 5 * s;
        double* d = delay + 2 * s;
        switch (sections - s)
        {
            case 1: runOneSection(work, dst + start, len, t, d); break;
            case 2: runCascade<2>(work, dst + start, len, t, d); break;
            case 3: runCascade<3>(work, dst + start, len, t, d); break;
            default: runCascade<4>(work, dst + start, len, t, d); break;
        }
    }
}

template <typename T>
void runFilter(const T* src, T* dst, int n, IIRCore& core)
{
    const double* t = core.taps;
    double* d = core.delay;
    if (core.layout == Layout::Direct)
    {
        switch (core.order)
        {
            case 1: runDirect<1>(src, dst, n, t, d); break;
            case 2: runDirect<2>(src, dst, n, t, d); break;
            case 3: runDirect<3>(src, dst, n, t, d); break;
            case 4: runDirect<4>(src, dst, n, t, d); break;
            case 5: runDirect<5>(src, dst, n, t, d); break;
            case 6: runDirect<6>(src, dst, n, t, d); break;
            case 7: runDirect<7>(src, dst, n, t, d); break;
            case 8: runDirect<8>(src, dst, n, t, d); break;
            default: runDirectAnyOrder(src, dst, n, core.order, t, d); break;
        }
    }
    else
    {
        switch (core.order)
        {
            case 1: runOneSection(src, dst, n, t, d); break;
            case 2: runCascade<2>(src, dst, n, t, d); break;
            case 3: runCascade<3>(src, dst, n, t, d); break;
            case 4: runCascade<4>(src, dst, n, t, d); break;
            case 5: runCascade<5>(src, dst, n, t, d); break;
            case 6: runCascade<6>(src, dst, n, t, d); break;
            case 7: runCascade<7>(src, dst, n, t, d); break;
            case 8: runCascade<8>(src, dst, n, t, d); break;
            default: runCascadeLong(src, dst, n, core.order, t, d); break;
        }
    }
}

} // namespace

// The public state types are the core record; the two names keep the sample types apart.
struct IppsIIRState64f_32f : IIRCore
{
};
struct IppsIIRState_64f : IIRCore
{
};

namespace
{
// ---- several filters in one pass ------------------------------------------------------------------
// Each filter is a recursion of four dependent operations per sample, so a filter on its own keeps
// the processor waiting most of the time. Filters in series (each one's float output the next
// one's input) and independent jobs (separate signals) run in one loop instead: every iteration
// carries one step of each recursion, and the processor overlaps the chains. Each filter still
// does its own operations in its own order on its own data, with the output of one filter narrowed
// to float before it enters the next, so the results are those of the separate passes, bit for
// bit.
//
// What makes the overlap work on a processor with a small scheduling window: nothing in one
// iteration waits for another part of the same iteration (filters in series run as a wavefront,
// each on an earlier sample than the one before it), the operations of all jobs are interleaved
// (every job's head, then every job's tail), and the states stay in registers (the taps do not).
//
// The fused loops are compiled for fixed filter layouts, the ones the pedal cores run (see
// kFused); any other layout runs filter by filter with the single-filter kernels above.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(ZKIT_NO_CLONES)
#define ZKIT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZKIT_CLONES
#endif
// Everything a fused loop calls is inlined into it, so that the filter states stay in registers
// and the whole loop is compiled for the processor the loader picked.
#define ZKIT_INLINE inline __attribute__((always_inline))

// mask ? a : b, lane by lane.
ZKIT_INLINE Pair select(PairIndex mask, Pair a, Pair b)
{
    return reinterpret_cast<Pair>((reinterpret_cast<PairIndex>(a) & mask) | (reinterpret_cast<PairIndex>(b) & ~mask));
}

// The taps are read from memory at every use (each read a memory operand of its multiply), through
// a pointer the compiler must treat as new in every iteration: a fused loop has far more taps than
// the processor has registers, and it is the recursions' states that must stay in registers (a
// state spilled to memory puts a store and a load on its dependency chain).
template <typename T>
ZKIT_INLINE const T* freshPointer(const T* p)
{
    asm("" : "+r"(p));
    return p;
}

// A unit is one filter of a fused loop. head(taps, x) starts a sample and returns the output y;
// tail(taps) completes the sample's state update. A fused loop runs the heads of all its units and
// then all the tails, so the instructions of independent recursions are interleaved.

// First-order direct form: runDirect<1>'s operations.
struct Direct1Unit
{
    struct Taps
    {
        double b0, b1, a1;
        explicit Taps(const IIRCore& core) : b0(core.taps[0]), b1(core.taps[1]), a1(core.taps[2]) {}
    };

    double d = 0.0;
    double x = 0.0, y = 0.0;

    ZKIT_INLINE void load(const IIRCore& core) { d = core.delay[0]; }
    ZKIT_INLINE void store(IIRCore& core) const { core.delay[0] = d; }

    ZKIT_INLINE double head(const Taps* t, double in)
    {
        x = in;
        y = t->b0 * x + d;
        return y;
    }
    ZKIT_INLINE void tail(const Taps* t) { d = t->b1 * x - t->a1 * y; }
    ZKIT_INLINE double output() const { return y; }
};

// Direct form of order N >= 2: runDirect<N>'s operations with the delay line in two-lane vectors,
// d_k and d_(k+1) side by side, so that the updates d_k = (b_k x - a_k y) + d_(k+1) run two at a
// time. The last one, d_N = b_N x - a_N y, gets -0 added, which changes no value (v + -0 is v for
// every v, zeros included). For odd N the last vector's second lane is unused (zero taps).
template <int N>
struct DirectPairUnit
{
    static_assert(N >= 2, "pairs of delays");
    static constexpr int P = (N + 1) / 2;

    struct Taps
    {
        double b0;
        Pair b[P]; // b[p] = {b_(2p+1), b_(2p+2)}
        Pair a[P];

        explicit Taps(const IIRCore& core) : b0(core.taps[0])
        {
            double bb[2 * P] = {};
            double aa[2 * P] = {};
            for (int k = 1; k <= N; ++k)
            {
                bb[k - 1] = core.taps[k];
                aa[k - 1] = core.taps[N + k];
            }
            for (int p = 0; p < P; ++p)
            {
                b[p] = Pair{bb[2 * p], bb[2 * p + 1]};
                a[p] = Pair{aa[2 * p], aa[2 * p + 1]};
            }
        }
    };

    Pair d[P] = {}; // d[p] = {d_(2p+1), d_(2p+2)}
    Pair x = {}, y = {}; // the sample's input and output in both lanes

    ZKIT_INLINE void load(const IIRCore& core)
    {
        double h[2 * P] = {};
        for (int k = 0; k < N; ++k)
            h[k] = core.delay[k];
        for (int p = 0; p < P; ++p)
            d[p] = Pair{h[2 * p], h[2 * p + 1]};
    }

    ZKIT_INLINE void store(IIRCore& core) const
    {
        for (int k = 0; k < N; ++k)
            core.delay[k] = d[k / 2][k % 2];
    }

    ZKIT_INLINE double head(const Taps* t, double in)
    {
        const double out = t->b0 * in + d[0][0];
        x = Pair{in, in};
        y = Pair{out, out};
        return out;
    }

    ZKIT_INLINE void tail(const Taps* t)
    {
        const Pair minusZero = {-0.0, -0.0};
        Pair next[P]; // d_(k+1) beside each d_k
        for (int p = 0; p + 1 < P; ++p)
            next[p] = __builtin_shuffle(d[p], d[p + 1], PairIndex{1, 2});
        if (N % 2 == 0)
            next[P - 1] = __builtin_shuffle(d[P - 1], minusZero, PairIndex{1, 2});
        else
            next[P - 1] = minusZero;
        for (int p = 0; p < P; ++p)
            d[p] = (t->b[p] * x - t->a[p] * y) + next[p];
    }

    ZKIT_INLINE double output() const { return y[0]; }
};

template <int N>
using DirectUnit = std::conditional_t<N == 1, Direct1Unit, DirectPairUnit<N>>;

// A cascade of M (2..4) sections as a wavefront (runCascade's scheme), lane s of the vectors being
// section s: at step i lane s works on sample i - s, taking as input what lane s - 1 produced one
// step earlier. head takes the block's next sample into lane 0 and returns lane M - 1's output.
// A step in which some lane's sample lies outside the block (the first and last M - 1 steps of a
// block) is an edgeStep, which leaves such lanes as they were.
template <int M>
struct CascadeUnit
{
    static_assert(M >= 2 && M <= 4, "two vectors of sections");
    static constexpr int lag = M - 1;

    struct Taps
    {
        Pair b0[2], b1[2], b2[2], a1[2], a2[2]; // lane l of vector p: section 2p + l

        explicit Taps(const IIRCore& core)
        {
            double t[5][4] = {};
            for (int s = 0; s < M; ++s)
                for (int k = 0; k < 5; ++k)
                    t[k][s] = core.taps[5 * s + k];
            for (int p = 0; p < 2; ++p)
            {
                b0[p] = Pair{t[0][2 * p], t[0][2 * p + 1]};
                b1[p] = Pair{t[1][2 * p], t[1][2 * p + 1]};
                b2[p] = Pair{t[2][2 * p], t[2][2 * p + 1]};
                a1[p] = Pair{t[3][2 * p], t[3][2 * p + 1]};
                a2[p] = Pair{t[4][2 * p], t[4][2 * p + 1]};
            }
        }
    };

    Pair d1[2] = {}, d2[2] = {};
    Pair y[2] = {}; // each lane's latest output
    Pair x[2] = {};

    ZKIT_INLINE void load(const IIRCore& core)
    {
        double h[2][4] = {};
        for (int s = 0; s < M; ++s)
        {
            h[0][s] = core.delay[2 * s];
            h[1][s] = core.delay[2 * s + 1];
        }
        for (int p = 0; p < 2; ++p)
        {
            d1[p] = Pair{h[0][2 * p], h[0][2 * p + 1]};
            d2[p] = Pair{h[1][2 * p], h[1][2 * p + 1]};
        }
    }

    ZKIT_INLINE void store(IIRCore& core) const
    {
        for (int s = 0; s < M; ++s)
        {
            core.delay[2 * s] = d1[s / 2][s % 2];
            core.delay[2 * s + 1] = d2[s / 2][s % 2];
        }
    }

    ZKIT_INLINE double output() const { return y[lag / 2][lag % 2]; }

    ZKIT_INLINE void head(const Taps* t, double in)
    {
        x[0] = __builtin_shuffle(Pair{in, in}, y[0], PairIndex{0, 2});
        x[1] = __builtin_shuffle(y[0], y[1], PairIndex{1, 2});
        for (int p = 0; p < 2; ++p)
            y[p] = t->b0[p] * x[p] + d1[p];
    }

    ZKIT_INLINE void tail(const Taps* t)
    {
        for (int p = 0; p < 2; ++p)
        {
            d1[p] = (t->b1[p] * x[p] - t->a1[p] * y[p]) + d2[p];
            d2[p] = t->b2[p] * x[p] - t->a2[p] * y[p];
        }
    }

    ZKIT_INLINE void edgeStep(const Taps* t, double in, int i, int n)
    {
        Pair oldY[2], oldD1[2], oldD2[2];
        for (int p = 0; p < 2; ++p)
        {
            oldY[p] = y[p];
            oldD1[p] = d1[p];
            oldD2[p] = d2[p];
        }
        head(t, in);
        tail(t);
        for (int p = 0; p < 2; ++p)
        {
            const PairIndex lane = {2 * p, 2 * p + 1};
            const PairIndex sample = static_cast<long long>(i) - lane;
            const PairIndex moves = (sample >= 0) & (sample < static_cast<long long>(n)) & (lane < M);
            y[p] = select(moves, y[p], oldY[p]);
            d1[p] = select(moves, d1[p], oldD1[p]);
            d2[p] = select(moves, d2[p], oldD2[p]);
        }
    }
};

// One signal's work in a fused loop. A job runs in three parts: begin (loads the state, and for a
// wavefront the steps that fill it), main steps k = 0 .. mainCount - 1 that the fused loop
// interleaves with the other jobs' (head(k) then tail(k)), and finish(done) for the main steps the
// loop did not reach, the steps that empty the wavefront and the write-back of the state.
// A job's taps live apart from it (Taps), so that nothing takes the address of its state.
struct JobInput
{
    const float* src;
    float* dst;
    int n;
    IppsIIRState64f_32f* const* cores;
    int numCores;
};

template <int M>
struct CascadeJob
{
    using Unit = CascadeUnit<M>;
    using Taps = typename Unit::Taps;
    static constexpr int lag = M - 1;

    Unit unit;
    const Taps* taps;
    const Taps* stepTaps = nullptr;
    const float* src;
    float* dst;
    int n;
    IIRCore* core;

    static Taps tapsFor(const JobInput& input) { return Taps(*input.cores[0]); }

    ZKIT_INLINE CascadeJob(const JobInput& input, const Taps& t)
        : taps(&t), src(input.src), dst(input.dst), n(input.n), core(input.cores[0])
    {
    }

    ZKIT_INLINE void edgeStep(int i)
    {
        unit.edgeStep(taps, i < n ? static_cast<double>(src[i]) : 0.0, i, n);
        if (i - lag >= 0 && i - lag < n)
            dst[i - lag] = static_cast<float>(unit.output());
    }

    ZKIT_INLINE void begin()
    {
        unit.load(*core);
        for (int i = 0; i < lag; ++i)
            edgeStep(i);
    }

    ZKIT_INLINE int mainCount() const { return n > lag ? n - lag : 0; }

    // Step k + lag: reads sample k + lag, writes sample k (so src may be dst).
    ZKIT_INLINE void head(int k)
    {
        stepTaps = freshPointer(taps);
        unit.head(stepTaps, static_cast<double>(src[k + lag]));
    }

    ZKIT_INLINE void tail(int k)
    {
        unit.tail(stepTaps);
        dst[k] = static_cast<float>(unit.output());
    }

    ZKIT_INLINE void finish(int done)
    {
        for (int k = done; k < mainCount(); ++k)
        {
            head(k);
            tail(k);
        }
        for (int i = n > lag ? n : lag; i < n + lag; ++i)
            edgeStep(i);
        unit.store(*core);
    }
};

// Direct-form filters in series on one signal, float between them, as a wavefront like the
// cascade's: at step i filter f works on sample i - f, its input being what filter f - 1 produced
// (narrowed to float) one step earlier. So no filter waits within a step for another one's result.
template <int... Orders>
struct SeriesJob
{
    static constexpr int count = sizeof...(Orders);
    static constexpr int lag = count - 1;
    using Index = std::make_index_sequence<count>;
    using Units = std::tuple<DirectUnit<Orders>...>;
    using Taps = std::tuple<typename DirectUnit<Orders>::Taps...>;

    Units units;
    float carry[count] = {}; // each filter's latest output
    const Taps* taps;
    const Taps* stepTaps = nullptr;
    const float* src;
    float* dst;
    int n;
    IppsIIRState64f_32f* const* cores;

    template <std::size_t... F>
    static Taps tapsFor(const JobInput& input, std::index_sequence<F...>)
    {
        return Taps(typename DirectUnit<Orders>::Taps(*input.cores[F])...);
    }
    static Taps tapsFor(const JobInput& input) { return tapsFor(input, Index()); }

    ZKIT_INLINE SeriesJob(const JobInput& input, const Taps& t)
        : taps(&t), src(input.src), dst(input.dst), n(input.n), cores(input.cores)
    {
    }

    // Filter F's input at this step: the block's sample, or what filter F - 1 produced last step.
    template <std::size_t F>
    ZKIT_INLINE double inputOf(float in) const
    {
        if constexpr (F == 0)
            return static_cast<double>(in);
        else
            return static_cast<double>(carry[F - 1]);
    }

    template <std::size_t... F>
    ZKIT_INLINE void headAll(float in, std::index_sequence<F...>)
    {
        (std::get<F>(units).head(&std::get<F>(*stepTaps), inputOf<F>(in)), ...);
    }

    template <std::size_t... F>
    ZKIT_INLINE void tailAll(std::index_sequence<F...>)
    {
        (std::get<F>(units).tail(&std::get<F>(*stepTaps)), ...);
        ((carry[F] = static_cast<float>(std::get<F>(units).output())), ...);
    }

    // Only filters whose sample i - f lies in the block move.
    template <std::size_t... F>
    ZKIT_INLINE void edgeAll(float in, int i, std::index_sequence<F...>)
    {
        float out[count] = {carry[F]...};
        const auto one = [&](auto& unit, const auto& t, double x, int f) {
            if (i - f >= 0 && i - f < n)
            {
                out[f] = static_cast<float>(unit.head(&t, x));
                unit.tail(&t);
            }
        };
        (one(std::get<F>(units), std::get<F>(*taps), inputOf<F>(in), static_cast<int>(F)), ...);
        ((carry[F] = out[F]), ...);
    }

    ZKIT_INLINE void edgeStep(int i)
    {
        edgeAll(i < n ? src[i] : 0.0f, i, Index());
        if (i - lag >= 0 && i - lag < n)
            dst[i - lag] = carry[lag];
    }

    ZKIT_INLINE void begin()
    {
        int f = 0;
        std::apply([&](auto&... u) { (u.load(*cores[f++]), ...); }, units);
        for (int i = 0; i < lag; ++i)
            edgeStep(i);
    }

    ZKIT_INLINE int mainCount() const { return n > lag ? n - lag : 0; }

    // Step k + lag: reads sample k + lag, writes sample k (so src may be dst).
    ZKIT_INLINE void head(int k)
    {
        stepTaps = freshPointer(taps);
        headAll(src[k + lag], Index());
    }

    ZKIT_INLINE void tail(int k)
    {
        tailAll(Index());
        dst[k] = carry[lag];
    }

    ZKIT_INLINE void finish(int done)
    {
        for (int k = done; k < mainCount(); ++k)
        {
            head(k);
            tail(k);
        }
        for (int i = n > lag ? n : lag; i < n + lag; ++i)
            edgeStep(i);
        int f = 0;
        std::apply([&](const auto&... u) { (u.store(*cores[f++]), ...); }, units);
    }
};

template <typename... Jobs>
ZKIT_INLINE void runTogether(Jobs&... jobs)
{
    (jobs.begin(), ...);
    int count = std::numeric_limits<int>::max();
    ((count = jobs.mainCount() < count ? jobs.mainCount() : count), ...);
    for (int k = 0; k < count; ++k)
    {
        (jobs.head(k), ...);
        (jobs.tail(k), ...);
    }
    (jobs.finish(count), ...);
}

// The layouts a job can have in a fused loop; Other runs filter by filter.
enum JobLayout : int
{
    Other = 0,
    Cascade4,        // one cascade of four sections
    Direct1Direct5,  // direct forms of order 1 and 5 in series
    Direct2Direct1,  // direct forms of order 2 and 1 in series
    Direct4,         // one direct form of order 4
    LayoutCount
};

JobLayout layoutOf(IppsIIRState64f_32f* const* cores, int count)
{
    const auto is = [&](int f, Layout layout, int order) {
        return cores[f]->layout == layout && cores[f]->order == order;
    };
    if (count == 1 && is(0, Layout::Biquad, 4))
        return Cascade4;
    if (count == 1 && is(0, Layout::Direct, 4))
        return Direct4;
    if (count == 2 && is(0, Layout::Direct, 1) && is(1, Layout::Direct, 5))
        return Direct1Direct5;
    if (count == 2 && is(0, Layout::Direct, 2) && is(1, Layout::Direct, 1))
        return Direct2Direct1;
    return Other;
}

template <typename... Jobs, std::size_t... I>
ZKIT_INLINE void runFusedJobs(const JobInput* inputs, std::index_sequence<I...>)
{
    const std::tuple<typename Jobs::Taps...> taps(Jobs::tapsFor(inputs[I])...);
    std::tuple<Jobs...> jobs(Jobs(inputs[I], std::get<I>(taps))...);
    runTogether(std::get<I>(jobs)...);
}

template <typename... Jobs>
ZKIT_INLINE void runFused(const JobInput* inputs)
{
    runFusedJobs<Jobs...>(inputs, std::index_sequence_for<Jobs...>());
}

// The fused loops. Each takes its jobs in the order of their layouts in its name.
ZKIT_CLONES void fusedC4(const JobInput* j)
{
    runFused<CascadeJob<4>>(j);
}

ZKIT_CLONES void fusedD1D5(const JobInput* j)
{
    runFused<SeriesJob<1, 5>>(j);
}

ZKIT_CLONES void fusedD2D1(const JobInput* j)
{
    runFused<SeriesJob<2, 1>>(j);
}

ZKIT_CLONES void fusedC4C4(const JobInput* j)
{
    runFused<CascadeJob<4>, CascadeJob<4>>(j);
}

ZKIT_CLONES void fusedC4D1D5(const JobInput* j)
{
    runFused<CascadeJob<4>, SeriesJob<1, 5>>(j);
}

ZKIT_CLONES void fusedC4C4D1D5(const JobInput* j)
{
    runFused<CascadeJob<4>, CascadeJob<4>, SeriesJob<1, 5>>(j);
}

ZKIT_CLONES void fusedC4D2D1(const JobInput* j)
{
    runFused<CascadeJob<4>, SeriesJob<2, 1>>(j);
}

ZKIT_CLONES void fusedC4D4(const JobInput* j)
{
    runFused<CascadeJob<4>, SeriesJob<4>>(j);
}

ZKIT_CLONES void fusedD2D1D4(const JobInput* j)
{
    runFused<SeriesJob<2, 1>, SeriesJob<4>>(j);
}

ZKIT_CLONES void fusedC4D2D1D4(const JobInput* j)
{
    runFused<CascadeJob<4>, SeriesJob<2, 1>, SeriesJob<4>>(j);
}

ZKIT_CLONES void fusedC4C4D2D1D4(const JobInput* j)
{
    runFused<CascadeJob<4>, CascadeJob<4>, SeriesJob<2, 1>, SeriesJob<4>>(j);
}

using FusedLoop = void (*)(const JobInput*);

struct FusedEntry
{
    int counts[LayoutCount]; // how many jobs of each layout (Other unused)
    FusedLoop loop;
};

constexpr FusedEntry kFused[] = {
    {{0, 1, 0, 0, 0}, fusedC4},
    {{0, 0, 1, 0, 0}, fusedD1D5},
    {{0, 0, 0, 1, 0}, fusedD2D1},
    {{0, 1, 1, 0, 0}, fusedC4D1D5},
    {{0, 2, 0, 0, 0}, fusedC4C4},
    {{0, 2, 1, 0, 0}, fusedC4C4D1D5},
    {{0, 1, 0, 1, 0}, fusedC4D2D1},
    {{0, 1, 0, 0, 1}, fusedC4D4},
    {{0, 0, 0, 1, 1}, fusedD2D1D4},
    {{0, 1, 0, 1, 1}, fusedC4D2D1D4},
    {{0, 2, 0, 1, 1}, fusedC4C4D2D1D4},
};

void runSeriesFilterByFilter(const JobInput& job)
{
    runFilter(job.src, job.dst, job.n, *job.cores[0]);
    for (int f = 1; f < job.numCores; ++f)
        runFilter<float>(job.dst, job.dst, job.n, *job.cores[f]);
}

constexpr int kMaxFusedJobs = 4;

// Runs independent jobs (validated by the caller), fused where their layouts allow.
void runJobs(const IppsIIRSeriesJob64f_32f* jobs, int numJobs)
{
    // Jobs beyond what one fused loop takes, and jobs of other layouts, run on their own.
    JobInput fused[kMaxFusedJobs];
    JobLayout layout[kMaxFusedJobs];
    int fusable = 0;
    int counts[LayoutCount] = {};
    for (int j = 0; j < numJobs; ++j)
    {
        const IppsIIRSeriesJob64f_32f& job = jobs[j];
        const JobInput in{job.src, job.dst, job.len, job.states, job.numStates};
        const JobLayout l = layoutOf(job.states, job.numStates);
        if (l == Other || fusable == kMaxFusedJobs)
        {
            runSeriesFilterByFilter(in);
            continue;
        }
        fused[fusable] = in;
        layout[fusable] = l;
        ++counts[l];
        ++fusable;
    }
    if (fusable == 0)
        return;

    for (const FusedEntry& entry : kFused)
    {
        bool match = true;
        for (int l = 1; l < LayoutCount; ++l)
            match = match && entry.counts[l] == counts[l];
        if (!match)
            continue;
        // The loop takes its jobs grouped by layout, in layout order.
        JobInput ordered[kMaxFusedJobs];
        int next = 0;
        for (int l = 1; l < LayoutCount; ++l)
            for (int j = 0; j < fusable; ++j)
                if (layout[j] == l)
                    ordered[next++] = fused[j];
        entry.loop(ordered);
        return;
    }

    // No fused loop for this mix: each job on its own (fused within itself where it can be).
    for (int j = 0; j < fusable; ++j)
    {
        const int single[LayoutCount] = {0, layout[j] == Cascade4, layout[j] == Direct1Direct5,
                                         layout[j] == Direct2Direct1, layout[j] == Direct4};
        FusedLoop loop = nullptr;
        for (const FusedEntry& entry : kFused)
            if (std::equal(single, single + LayoutCount, entry.counts))
                loop = entry.loop;
        if (loop != nullptr)
            loop(&fused[j]);
        else
            runSeriesFilterByFilter(fused[j]);
    }
}

template <typename T>
IppStatus filter(const T* src, T* dst, int n, IIRCore* core)
{
    if (src == nullptr || dst == nullptr || core == nullptr)
        return ippStsNullPtrErr;
    if (n <= 0)
        return ippStsSizeErr;
    runFilter(src, dst, n, *core);
    return ippStsNoErr;
}

IppStatus getDelay(const IIRCore* core, double* delayLine)
{
    if (core == nullptr || delayLine == nullptr)
        return ippStsNullPtrErr;
    std::memcpy(delayLine, core->delay, static_cast<std::size_t>(core->delayLength) * sizeof(double));
    return ippStsNoErr;
}

IppStatus setDelay(IIRCore* core, const double* delayLine)
{
    if (core == nullptr || delayLine == nullptr)
        return ippStsNullPtrErr;
    // A non-finite history would poison every later output; keep the one there is.
    if (!allFinite(delayLine, core->delayLength))
        return ippStsBadArgErr;
    std::memcpy(core->delay, delayLine, static_cast<std::size_t>(core->delayLength) * sizeof(double));
    return ippStsNoErr;
}
} // namespace

namespace
{
template <typename State>
IppStatus initState(State** state, const double* taps, int order, const double* delayLine, Ipp8u* buffer,
                    Layout layout)
{
    if (state == nullptr)
        return ippStsNullPtrErr;
    *state = nullptr;
    const IppStatus status = validate(taps, order, delayLine, buffer, layout);
    if (status != ippStsNoErr)
        return status;
    const auto base = reinterpret_cast<std::uintptr_t>(buffer);
    Ipp8u* const start = buffer + (roundUp(base) - base);
    State* created = new (start) State();
    fill(*created, start, taps, order, delayLine, layout);
    *state = created;
    return ippStsNoErr;
}
} // namespace

// ---- double taps, float samples -------------------------------------------------------------------

IppStatus ippsIIRGetStateSize64f_32f(int order, int* size)
{
    return getStateSize(Layout::Direct, order, size);
}

IppStatus ippsIIRGetStateSize64f_BiQuad_32f(int numBiquads, int* size)
{
    return getStateSize(Layout::Biquad, numBiquads, size);
}

IppStatus ippsIIRInit64f_32f(IppsIIRState64f_32f** state, const Ipp64f* taps, int order, const Ipp64f* delayLine,
                             Ipp8u* buffer)
{
    return initState(state, taps, order, delayLine, buffer, Layout::Direct);
}

IppStatus ippsIIRInit64f_BiQuad_32f(IppsIIRState64f_32f** state, const Ipp64f* taps, int numBiquads,
                                    const Ipp64f* delayLine, Ipp8u* buffer)
{
    return initState(state, taps, numBiquads, delayLine, buffer, Layout::Biquad);
}

IppStatus ippsIIR64f_32f(const Ipp32f* src, Ipp32f* dst, int n, IppsIIRState64f_32f* state)
{
    return filter<float>(src, dst, n, state);
}

IppStatus ippsIIR64f_32f_I(Ipp32f* srcDst, int n, IppsIIRState64f_32f* state)
{
    return filter<float>(srcDst, srcDst, n, state);
}

IppStatus ippsIIRGetDlyLine64f_32f(const IppsIIRState64f_32f* state, Ipp64f* delayLine)
{
    return getDelay(state, delayLine);
}

IppStatus ippsIIRSetDlyLine64f_32f(IppsIIRState64f_32f* state, const Ipp64f* delayLine)
{
    return setDelay(state, delayLine);
}

// ---- double taps, double samples ------------------------------------------------------------------

IppStatus ippsIIRGetStateSize_64f(int order, int* size)
{
    return getStateSize(Layout::Direct, order, size);
}

IppStatus ippsIIRGetStateSize_BiQuad_64f(int numBiquads, int* size)
{
    return getStateSize(Layout::Biquad, numBiquads, size);
}

IppStatus ippsIIRInit_64f(IppsIIRState_64f** state, const Ipp64f* taps, int order, const Ipp64f* delayLine,
                          Ipp8u* buffer)
{
    return initState(state, taps, order, delayLine, buffer, Layout::Direct);
}

IppStatus ippsIIRInit_BiQuad_64f(IppsIIRState_64f** state, const Ipp64f* taps, int numBiquads,
                                 const Ipp64f* delayLine, Ipp8u* buffer)
{
    return initState(state, taps, numBiquads, delayLine, buffer, Layout::Biquad);
}

IppStatus ippsIIR_64f(const Ipp64f* src, Ipp64f* dst, int n, IppsIIRState_64f* state)
{
    return filter<double>(src, dst, n, state);
}

IppStatus ippsIIR_64f_I(Ipp64f* srcDst, int n, IppsIIRState_64f* state)
{
    return filter<double>(srcDst, srcDst, n, state);
}

IppStatus ippsIIRGetDlyLine_64f(const IppsIIRState_64f* state, Ipp64f* delayLine)
{
    return getDelay(state, delayLine);
}

IppStatus ippsIIRSetDlyLine_64f(IppsIIRState_64f* state, const Ipp64f* delayLine)
{
    return setDelay(state, delayLine);
}

// ---- several filters at once ----------------------------------------------------------------------

IppStatus ippsIIRSeries64f_32f(const Ipp32f* src, Ipp32f* dst, int n, IppsIIRState64f_32f* const* states,
                               int numStates)
{
    const IppsIIRSeriesJob64f_32f job{src, dst, n, states, numStates};
    return ippsIIRSeriesBatch64f_32f(&job, 1);
}

IppStatus ippsIIRSeriesBatch64f_32f(const IppsIIRSeriesJob64f_32f* jobs, int numJobs)
{
    if (jobs == nullptr)
        return ippStsNullPtrErr;
    if (numJobs <= 0)
        return ippStsSizeErr;
    // Everything is checked before anything runs: a refused batch changes nothing.
    for (int j = 0; j < numJobs; ++j)
    {
        const IppsIIRSeriesJob64f_32f& job = jobs[j];
        if (job.src == nullptr || job.dst == nullptr || job.states == nullptr)
            return ippStsNullPtrErr;
        if (job.len <= 0 || job.numStates <= 0)
            return ippStsSizeErr;
        for (int f = 0; f < job.numStates; ++f)
            if (job.states[f] == nullptr)
                return ippStsNullPtrErr;
    }
    runJobs(jobs, numJobs);
    return ippStsNoErr;
}
