// Private to the kit: the IIR state record that every filter state is, shared by the single-filter
// operations (ZKitIIR.cpp) and the fused multi-filter loops (ZKitIIRFused.cpp,
// ZKitIIRFusedLayouts.cpp).
#pragma once

#include "ZKit.h"

namespace stompvault::kit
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
    int order;       // direct form: N; cascade: number of sections
    int delayLength; // N, or 2 per section
    double* taps;    // direct form: b0..bN, a1..aN; cascade per section: b0 b1 b2 a1 a2 (divided)
    double* delay;   // d1..dN, or d1 d2 per section
};

// Two doubles (or two lane indices) in one SSE2 vector.
typedef double Pair __attribute__((vector_size(16)));
typedef long long PairIndex __attribute__((vector_size(16)));

// One filter over n samples (src may be dst) with the single-filter kernels; the delay line is
// updated. T is float or double.
template <typename T>
void runFilter(const T* src, T* dst, int n, IIRCore& core);
} // namespace stompvault::kit

// The public state types are the core record; the two names keep the sample types apart.
struct IppsIIRState64f_32f : stompvault::kit::IIRCore
{
};
struct IppsIIRState_64f : stompvault::kit::IIRCore
{
};
