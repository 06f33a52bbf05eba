// Signal-processing kit: the small set of vector, resampling and IIR operations the pedal models
// are written in. Our own implementation; the names and argument orders follow the conventions the
// pedal code is written against (divisor first in ippsDiv_32f, constant last in ippsSubCRev_32f...).
//
// Common rules: n counts elements; n <= 0 (or a null pointer) changes nothing and returns an error
// status; statuses are only meaningful where a caller tests them (state-size queries and IIR
// initialisation).
#pragma once

#include <cstdint>

using Ipp8u = std::uint8_t;
using Ipp32f = float;
using Ipp64f = double;

enum IppStatus : int
{
    ippStsNoErr = 0,
    ippStsNullPtrErr = -8,
    ippStsSizeErr = -6,
    ippStsDivByZeroErr = -10,
    ippStsIIROrderErr = -25,
    ippStsBadArgErr = -5
};

// Opaque IIR states; they live inside the work buffer the caller allocates from the size query.
struct IppsIIRState64f_32f;
struct IppsIIRState_64f;

// ---- set-up and memory -------------------------------------------------------------------------
IppStatus ippInit();           // nothing to set up: the loader picks each function's code path
Ipp32f* ippsMalloc_32f(int n); // 64-byte aligned, n elements; null when n <= 0 or on failure
Ipp64f* ippsMalloc_64f(int n);
Ipp8u* ippsMalloc_8u(int n); // n bytes
void ippsFree(void* p);      // null allowed

// ---- float vectors -----------------------------------------------------------------------------
IppStatus ippsZero_32f(Ipp32f* dst, int n);
IppStatus ippsSet_32f(Ipp32f v, Ipp32f* dst, int n);
IppStatus ippsCopy_32f(const Ipp32f* src, Ipp32f* dst, int n);
IppStatus ippsMulC_32f(const Ipp32f* src, Ipp32f v, Ipp32f* dst, int n);
IppStatus ippsMulC_32f_I(Ipp32f v, Ipp32f* srcDst, int n);
IppStatus ippsMul_32f_I(const Ipp32f* src, Ipp32f* srcDst, int n);
IppStatus ippsAdd_32f_I(const Ipp32f* src, Ipp32f* srcDst, int n);
IppStatus ippsAddC_32f_I(Ipp32f v, Ipp32f* srcDst, int n);
IppStatus ippsSubCRev_32f(const Ipp32f* src, Ipp32f v, Ipp32f* dst, int n);                  // v - src
IppStatus ippsDiv_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int n);           // src2 / src1
IppStatus ippsAddProduct_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* srcDst, int n); // += src1*src2
IppStatus ippsExp_32f_I(Ipp32f* srcDst, int n);
IppStatus ippsThreshold_GTAbs_32f_I(Ipp32f* srcDst, int n, Ipp32f level);      // |x| > level -> level, sign kept
IppStatus ippsThreshold_LT_32f_I(Ipp32f* srcDst, int n, Ipp32f level);         // x < level -> level; NaN stays
IppStatus ippsVectorRamp_32f(Ipp32f* dst, int n, Ipp32f offset, Ipp32f slope); // offset + slope * i
IppStatus ippsMaxAbs_32f(const Ipp32f* src, int n, Ipp32f* max);

// Each x becomes (a1 e(a2 x) + a3) / (e(a4 x) + a5) + a6, where e(v) is exp of v limited to
// magnitude `limit` (sign kept, as ippsThreshold_GTAbs_32f_I). One pass with the results of the
// separate calls: MulC, Threshold_GTAbs, Exp, MulC a1, AddC a3 for the numerator; MulC,
// Threshold_GTAbs, Exp, AddC a5 for the denominator; Div, AddC a6. limit < 0 or NaN: ippStsBadArgErr.
IppStatus ippsExpRatio_32f_I(Ipp32f* srcDst, int n, Ipp32f a1, Ipp32f a2, Ipp32f a3, Ipp32f a4, Ipp32f a5, Ipp32f a6,
                             Ipp32f limit);

// ---- double vectors ----------------------------------------------------------------------------
IppStatus ippsSet_64f(Ipp64f v, Ipp64f* dst, int n);
IppStatus ippsMean_64f(const Ipp64f* src, int n, Ipp64f* mean);

// ---- integer-factor resampling -----------------------------------------------------------------
// dst[factor * i + phase] = src[i], the other samples 0; *dstLen = n * factor.
IppStatus ippsSampleUp_32f(const Ipp32f* src, int n, Ipp32f* dst, int* dstLen, int factor, int* phase);
// dst[i] = src[factor * i + phase]; *dstLen = number written.
IppStatus ippsSampleDown_32f(const Ipp32f* src, int n, Ipp32f* dst, int* dstLen, int factor, int* phase);

// ---- IIR: double taps, float samples -----------------------------------------------------------
// Taps: b0..bN, a0..aN (direct form) or b0 b1 b2 a0 a1 a2 per biquad; divided by a0 (any non-zero
// value). Transposed direct form II: y = b0 x + d1; d_k = b_k x - a_k y + d_(k+1). Delay line:
// N doubles (2 per biquad). A null delay line at initialisation is a cleared history.
IppStatus ippsIIRGetStateSize64f_32f(int order, int* size);
IppStatus ippsIIRGetStateSize64f_BiQuad_32f(int numBiquads, int* size);
IppStatus ippsIIRInit64f_32f(IppsIIRState64f_32f** state, const Ipp64f* taps, int order, const Ipp64f* delayLine,
                             Ipp8u* buffer);
IppStatus ippsIIRInit64f_BiQuad_32f(IppsIIRState64f_32f** state, const Ipp64f* taps, int numBiquads,
                                    const Ipp64f* delayLine, Ipp8u* buffer);
IppStatus ippsIIR64f_32f(const Ipp32f* src, Ipp32f* dst, int n, IppsIIRState64f_32f* state);
IppStatus ippsIIR64f_32f_I(Ipp32f* srcDst, int n, IppsIIRState64f_32f* state);
IppStatus ippsIIRGetDlyLine64f_32f(const IppsIIRState64f_32f* state, Ipp64f* delayLine);
IppStatus ippsIIRSetDlyLine64f_32f(IppsIIRState64f_32f* state, const Ipp64f* delayLine);
// Sets the delay line to the steady state that a constant input leaves: the history of a filter
// that has heard `input` forever, so that the next samples carry on without a start-up transient
// (its output for that input is at once input x the response at 0 Hz). A cascade settles section by
// section. Refused, with the history left as it was: a null state (ippStsNullPtrErr), a non-finite
// input (ippStsBadArgErr), and a section with a pole at z = 1, which has no steady state, or a
// steady state beyond the double range (ippStsDivByZeroErr).
IppStatus ippsIIRSetSteadyDlyLine64f_32f(IppsIIRState64f_32f* state, Ipp64f input);

// ---- IIR: several float filters at once ---------------------------------------------------------
// A series: one signal through numStates filters in the given order, each filter's float output the
// next one's input. The results (samples and delay lines) are those of ippsIIR64f_32f called filter
// by filter, bit for bit; the filters just run in one pass. src may be dst.
IppStatus ippsIIRSeries64f_32f(const Ipp32f* src, Ipp32f* dst, int n, IppsIIRState64f_32f* const* states,
                               int numStates);

// Independent series in one pass: the results of ippsIIRSeries64f_32f job by job, provided no two
// jobs share a state or a sample (src may be dst within a job). Lengths may differ. Every job is
// checked first; any bad one (null pointer, len or numStates <= 0) leaves everything unchanged.
struct IppsIIRSeriesJob64f_32f
{
    const Ipp32f* src;
    Ipp32f* dst;
    int len;
    IppsIIRState64f_32f* const* states; // in signal order
    int numStates;
};
IppStatus ippsIIRSeriesBatch64f_32f(const IppsIIRSeriesJob64f_32f* jobs, int numJobs);

namespace stompvault::kit
{
// True when ippsIIRSeriesBatch64f_32f runs these jobs together in one fused loop, the fast path;
// false when the batch is refused or any job would run on its own (a layout with no fused loop,
// or a mix of layouts the table lacks). Changes nothing; for tests and diagnostics.
bool seriesBatchRunsFused(const IppsIIRSeriesJob64f_32f* jobs, int numJobs);
} // namespace stompvault::kit

// ---- IIR: double taps, double samples ----------------------------------------------------------
IppStatus ippsIIRGetStateSize_64f(int order, int* size);
IppStatus ippsIIRGetStateSize_BiQuad_64f(int numBiquads, int* size);
IppStatus ippsIIRInit_64f(IppsIIRState_64f** state, const Ipp64f* taps, int order, const Ipp64f* delayLine,
                          Ipp8u* buffer);
IppStatus ippsIIRInit_BiQuad_64f(IppsIIRState_64f** state, const Ipp64f* taps, int numBiquads, const Ipp64f* delayLine,
                                 Ipp8u* buffer);
IppStatus ippsIIR_64f(const Ipp64f* src, Ipp64f* dst, int n, IppsIIRState_64f* state);
IppStatus ippsIIR_64f_I(Ipp64f* srcDst, int n, IppsIIRState_64f* state);
IppStatus ippsIIRGetDlyLine_64f(const IppsIIRState_64f* state, Ipp64f* delayLine);
IppStatus ippsIIRSetDlyLine_64f(IppsIIRState_64f* state, const Ipp64f* delayLine);
IppStatus ippsIIRSetSteadyDlyLine_64f(IppsIIRState_64f* state, Ipp64f input);
