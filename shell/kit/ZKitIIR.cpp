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

#include "ZKitIIRCore.h"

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

namespace stompvault::kit
{
namespace
{
constexpr std::size_t alignment = 64;

constexpr std::size_t roundUp(std::size_t v)
{
    return (v + alignment - 1) / alignment * alignment;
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
    const std::size_t bytes = alignment + roundUp(sizeof(IIRCore))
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
    core.delay = reinterpret_cast<double*>(
        start + roundUp(sizeof(IIRCore)) + roundUp(static_cast<std::size_t>(tapCount(layout, order)) * sizeof(double)));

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
        lane[s] = Section{taps[5 * s],     taps[5 * s + 1], taps[5 * s + 2], taps[5 * s + 3],
                          taps[5 * s + 4], delay[2 * s],    delay[2 * s + 1]};

    const auto partialStep = [&](int i)
    {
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

// Longer cascades: groups of sectionsPerGroup sections, each group over a chunk of samples kept in double
// on the stack, so every section still sees exactly the double output of the one before it.
constexpr int sectionsPerGroup = 4;
constexpr int chunkLength = 256;

template <typename T>
void runCascadeLong(const T* src, T* dst, int n, int sections, const double* taps, double* delay)
{
    double work[chunkLength];
    for (int start = 0; start < n; start += chunkLength)
    {
        const int len = n - start < chunkLength ? n - start : chunkLength;
        runCascade<sectionsPerGroup>(src + start, work, len, taps, delay);
        int s = sectionsPerGroup;
        for (; s + sectionsPerGroup < sections; s += sectionsPerGroup)
            runCascade<sectionsPerGroup>(work, work, len, taps + 5 * s, delay + 2 * s);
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
} // namespace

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

template void runFilter<float>(const float*, float*, int, IIRCore&);
template void runFilter<double>(const double*, double*, int, IIRCore&);

namespace
{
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

// One group of divided taps (b0..bN, a1..aN) at rest under a constant input x: y = x H(1), and
// d_k = (b_k x - a_k y) + d_(k+1) from the last k down, which is the recursion with every value
// standing still. Writes the N delays when `delay` is not null; returns y (NaN when H(1) is not
// finite, i.e. a pole at z = 1 or an overflow).
double steadyGroup(const double* b, const double* a, int order, double x, double* delay)
{
    double sumB = b[0], sumA = 1.0;
    for (int k = 1; k <= order; ++k)
    {
        sumB += b[k];
        sumA += a[k - 1];
    }
    if (sumA == 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    const double y = x * (sumB / sumA);
    double next = 0.0;
    for (int k = order; k >= 1; --k)
    {
        next = (b[k] * x - a[k - 1] * y) + next;
        if (delay != nullptr)
            delay[k - 1] = next;
    }
    return std::isfinite(y) && std::isfinite(next) ? y : std::numeric_limits<double>::quiet_NaN();
}

// Walks the groups of the filter in signal order (the whole direct form, or each section), each
// one's steady output the next one's input; writes the delays only when `write`. Returns the last
// output, NaN when some group has no finite steady state.
double steadyState(IIRCore& core, double x, bool write)
{
    const bool direct = core.layout == Layout::Direct;
    const int groups = direct ? 1 : core.order;
    const int order = direct ? core.order : 2;
    for (int g = 0; g < groups && std::isfinite(x); ++g)
    {
        const double* t = core.taps + (2 * order + 1) * g; // b0..bN, a1..aN
        x = steadyGroup(t, t + order + 1, order, x, write ? core.delay + order * g : nullptr);
    }
    return x;
}

IppStatus setSteadyDelay(IIRCore* core, double input)
{
    if (core == nullptr)
        return ippStsNullPtrErr;
    if (!std::isfinite(input))
        return ippStsBadArgErr;
    // Checked first, so that a refusal leaves the history as it was.
    if (!std::isfinite(steadyState(*core, input, false)))
        return ippStsDivByZeroErr;
    steadyState(*core, input, true);
    return ippStsNoErr;
}

template <typename State>
IppStatus initState(State** state, const double* taps, int order, const double* delayLine, Ipp8u* buffer, Layout layout)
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
} // namespace stompvault::kit

using namespace stompvault::kit;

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

IppStatus ippsIIRSetSteadyDlyLine64f_32f(IppsIIRState64f_32f* state, Ipp64f input)
{
    return setSteadyDelay(state, input);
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

IppStatus ippsIIRInit_BiQuad_64f(IppsIIRState_64f** state, const Ipp64f* taps, int numBiquads, const Ipp64f* delayLine,
                                 Ipp8u* buffer)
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

IppStatus ippsIIRSetSteadyDlyLine_64f(IppsIIRState_64f* state, Ipp64f input)
{
    return setSteadyDelay(state, input);
}
