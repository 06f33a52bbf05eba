// Signal kit: several IIR filters in one pass.
//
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
// ZKitIIRFusedLayouts.cpp); any other layout runs filter by filter with the single-filter
// kernels.

#include "ZKitClones.h"
#include "ZKitIIRCore.h"
#include "ZKitIIRFused.h"

#include <cstddef>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace stompvault::kit
{
namespace
{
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

    Pair d[P] = {};      // d[p] = {d_(2p+1), d_(2p+2)}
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
        const auto one = [&](auto& unit, const auto& t, double x, int f)
        {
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
} // namespace

// The fused loops (see ZKitIIRFused.h).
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

ZKIT_CLONES void fusedD4(const JobInput* j)
{
    runFused<SeriesJob<4>>(j);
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
} // namespace stompvault::kit
