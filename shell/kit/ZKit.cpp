// Signal kit: memory, float/double vector operations, integer-factor resampling and the vector exp.
// The IIR filters live in ZKitIIR.cpp.
//
// Every loop here is a plain indexed loop over independent elements so that the compiler
// vectorises it. Each element gets the same operations whether it lands in a vector lane or in a
// scalar tail, and the project builds with -ffp-contract=off, so results do not depend on the
// code path or on the processor.

#include "ZKit.h"
#include "ZKitClones.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

// The elementwise float loops and the exp are built for AVX2 and for the baseline (ZKitClones.h).

namespace
{
constexpr std::size_t alignment = 64;

void* alignedAlloc(int n, std::size_t elementSize)
{
    if (n <= 0)
        return nullptr;
    const auto count = static_cast<std::size_t>(n);
    if (count > std::numeric_limits<std::size_t>::max() / elementSize)
        return nullptr;
    void* p = nullptr;
    if (posix_memalign(&p, alignment, count * elementSize) != 0)
        return nullptr;
    return p;
}

inline std::uint32_t floatBits(float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

inline float bitsFloat(std::uint32_t u)
{
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// condition ? a : b, written with bit masks. A plain ?: on floats that feeds more arithmetic is
// turned into a branch (the arithmetic is duplicated into both arms, and under the default
// trapping-math rules it may not be executed speculatively), which stops vectorisation.
inline float selectFloat(bool condition, float a, float b)
{
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(condition);
    return bitsFloat((floatBits(a) & mask) | (floatBits(b) & ~mask));
}

// ---- elementwise kernels ------------------------------------------------------------------------
// Out-of-place forms are called with dst == src by some callers; the loops read element i before
// writing element i, so that case is exact, and the compiler's own overlap check keeps partially
// overlapping ranges correct (it falls back to the scalar loop).

ZKIT_CLONES void setKernel(float v, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = v;
}

ZKIT_CLONES void mulCKernel(const float* src, float v, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * v;
}

ZKIT_CLONES void mulCInPlaceKernel(float v, float* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] = srcDst[i] * v;
}

ZKIT_CLONES void mulInPlaceKernel(const float* src, float* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] = srcDst[i] * src[i];
}

ZKIT_CLONES void addInPlaceKernel(const float* src, float* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] = srcDst[i] + src[i];
}

ZKIT_CLONES void addCInPlaceKernel(float v, float* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] = srcDst[i] + v;
}

ZKIT_CLONES void subCRevKernel(const float* src, float v, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = v - src[i];
}

ZKIT_CLONES void divKernel(const float* divisor, const float* dividend, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = dividend[i] / divisor[i];
}

ZKIT_CLONES void addProductKernel(const float* src1, const float* src2, float* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float product = src1[i] * src2[i]; // rounded on its own: no fused multiply-add
        srcDst[i] = srcDst[i] + product;
    }
}

ZKIT_CLONES void thresholdKernel(float* srcDst, int n, float level)
{
    // Work on the bit patterns: clear the sign to get the magnitude, put it back on the level.
    const std::uint32_t levelBits = floatBits(level);
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t u = floatBits(srcDst[i]);
        const std::uint32_t sign = u & 0x80000000u;
        const float magnitude = bitsFloat(u & 0x7fffffffu);
        srcDst[i] = magnitude > level ? bitsFloat(levelBits | sign) : srcDst[i];
    }
}

ZKIT_CLONES void floorKernel(float* srcDst, int n, float level)
{
    // level > x ? level : x, the form of the processor's maximum instruction with the level first:
    // a comparison with NaN is false, so a NaN element stays NaN.
    for (int i = 0; i < n; ++i)
        srcDst[i] = level > srcDst[i] ? level : srcDst[i];
}

ZKIT_CLONES void rampKernel(float* dst, int n, float offset, float slope)
{
    for (int i = 0; i < n; ++i)
        dst[i] = offset + slope * static_cast<float>(i);
}

ZKIT_CLONES std::uint32_t maxAbsBitsKernel(const float* src, int n)
{
    // For magnitudes (sign bit cleared) the order of the bit patterns as integers is the order of
    // the values, and a NaN sorts above infinity. An integer maximum has no rounding and no
    // NaN rules, so it vectorises and gives the same answer in any evaluation order.
    std::uint32_t best = 0;
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t m = floatBits(src[i]) & 0x7fffffffu;
        best = m > best ? m : best;
    }
    return best;
}

// ---- exp ----------------------------------------------------------------------------------------
// exp(x) = 2^n * exp(r), n = round(x / ln 2), r = x - n ln 2 in [-ln2/2, ln2/2].
// n is found by adding 1.5 * 2^23, which leaves round-to-nearest(x log2 e) in the low mantissa
// bits; r is formed in two steps (Cody-Waite: ln2Hi has trailing zero bits so n * ln2Hi is exact
// for every n that can occur); exp(r) = 1 + r + r^2 q(r) with a degree-4 minimax q evaluated in
// Estrin's scheme (a shorter dependency chain than Horner's); 2^n is applied as two factors
// 2^n1 * 2^n2, each a normal float, so that results in the subnormal range are rounded only
// once and the whole float range needs no branch.
// Within [-104, 89] that arithmetic is valid (above 88.72 it overflows to +inf through the
// scaling itself, below -103.97 it rounds to 0); outside it, the result is replaced by +inf or 0
// at the end, which keeps the range checks off the dependency chain. A NaN fails both checks and
// goes through the arithmetic as a NaN.
constexpr float expLow = -104.0f;
constexpr float expHigh = 89.0f;
constexpr float log2e = 1.44269504088896341f;
constexpr float roundShift = 12582912.0f; // 1.5 * 2^23
constexpr float ln2Hi = 0.693145751953125f;
constexpr float ln2Lo = 1.42860682030941723212e-6f;
// q(r) = (exp(r) - 1 - r) / r^2 ~ q0 + q1 r + q2 r^2 + q3 r^3 + q4 r^4: minimax for the relative
// error of exp on [-ln2/2, ln2/2] (3.1e-9, well below float rounding).
constexpr float q0 = 0.49999993451708435f;
constexpr float q1 = 0.1666652068983302f;
constexpr float q2 = 0.04166838736126115f;
constexpr float q3 = 0.008368709824171195f;
constexpr float q4 = 0.0013814613260779772f;

inline float expOf(float x)
{
    const std::uint32_t shiftBits = floatBits(roundShift);
    const float infinity = std::numeric_limits<float>::infinity();

    const float shifted = x * log2e + roundShift;
    const float fn = shifted - roundShift;
    // Within the valid range n is in [-150, 128]; outside it the value is garbage that the
    // final selects discard. The integer arithmetic is unsigned (wraps, never overflows).
    const std::uint32_t nBits = floatBits(shifted) - shiftBits;

    const float r = (x - fn * ln2Hi) - fn * ln2Lo;
    const float r2 = r * r;
    const float r4 = r2 * r2;
    const float q01 = q0 + q1 * r;
    const float q23 = q2 + q3 * r;
    const float q = (q01 + r2 * q23) + r4 * q4;
    const float er = (q * r2 + r) + 1.0f;

    // n1 = floor(n / 2), n2 = n - n1: both in [-75, 64], so 2^n1 and 2^n2 are normal.
    const std::uint32_t n1 = static_cast<std::uint32_t>(static_cast<std::int32_t>(nBits) >> 1);
    const std::uint32_t n2 = nBits - n1;
    const float s1 = bitsFloat((n1 + 127u) << 23);
    const float s2 = bitsFloat((n2 + 127u) << 23);
    float y = (er * s1) * s2;

    y = selectFloat(x < expLow, 0.0f, y);
    y = selectFloat(x > expHigh, infinity, y);
    return y;
}

// expOf for |x| <= moderateExp (and NaN): the same arithmetic without the two range selects, which
// never fire there, and with 2^n applied as one factor. That is exact there: er lies in
// [0.70, 1.42] and every product stays a normal float, so scaling by 2^n1 and then by 2^n2 or by
// 2^n at once involves no rounding and gives the same bits.
constexpr float moderateExp = 80.0f;

inline float moderateExpOf(float x)
{
    const std::uint32_t shiftBits = floatBits(roundShift);
    const float shifted = x * log2e + roundShift;
    const float fn = shifted - roundShift;
    const std::uint32_t nBits = floatBits(shifted) - shiftBits;

    const float r = (x - fn * ln2Hi) - fn * ln2Lo;
    const float r2 = r * r;
    const float r4 = r2 * r2;
    const float q01 = q0 + q1 * r;
    const float q23 = q2 + q3 * r;
    const float q = (q01 + r2 * q23) + r4 * q4;
    const float er = (q * r2 + r) + 1.0f;

    return er * bitsFloat((nBits + 127u) << 23);
}

ZKIT_CLONES void expKernel(float* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] = expOf(srcDst[i]);
}

// ippsThreshold_GTAbs_32f_I's rule for one element (level >= 0), written as a minimum and a maximum
// (one instruction each): the same result for every input, signed zeros and NaN included (a NaN
// fails both comparisons and passes).
inline float limitMagnitude(float v, float level)
{
    const float belowTop = level < v ? level : v;
    return -level > belowTop ? -level : belowTop;
}

// The ratio of exponentials in one pass: per element the float operations of the separate calls
// (MulC, Threshold, Exp, MulC, AddC for the numerator; MulC, Threshold, Exp, AddC for the
// denominator; Div, AddC), in that order, with the same exp.
template <float (*expFunction)(float)>
inline void expRatioLoop(float* srcDst, int n, float a1, float a2, float a3, float a4, float a5, float a6, float limit)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = srcDst[i];
        const float numerator = expFunction(limitMagnitude(x * a2, limit)) * a1 + a3;
        const float denominator = expFunction(limitMagnitude(x * a4, limit)) + a5;
        srcDst[i] = numerator / denominator + a6;
    }
}

ZKIT_CLONES void expRatioKernel(float* srcDst, int n, float a1, float a2, float a3, float a4, float a5, float a6,
                                float limit)
{
    // The limit bounds every argument of exp; a moderate one allows the shorter exp.
    if (limit <= moderateExp)
        expRatioLoop<moderateExpOf>(srcDst, n, a1, a2, a3, a4, a5, a6, limit);
    else
        expRatioLoop<expOf>(srcDst, n, a1, a2, a3, a4, a5, a6, limit);
}

// The common argument rule of the vector operations: any null pointer, then a length below 1, is
// refused before anything is touched.
template <typename... Pointers>
IppStatus checkVectorArguments(int n, const Pointers*... pointers)
{
    if (((pointers == nullptr) || ...))
        return ippStsNullPtrErr;
    return n <= 0 ? ippStsSizeErr : ippStsNoErr;
}
} // namespace

// ---- set-up and memory ----------------------------------------------------------------------------

IppStatus ippInit()
{
    // The code path is chosen by the loader (one function version per processor); nothing to do.
    return ippStsNoErr;
}

Ipp32f* ippsMalloc_32f(int n)
{
    return static_cast<Ipp32f*>(alignedAlloc(n, sizeof(Ipp32f)));
}

Ipp64f* ippsMalloc_64f(int n)
{
    return static_cast<Ipp64f*>(alignedAlloc(n, sizeof(Ipp64f)));
}

Ipp8u* ippsMalloc_8u(int n)
{
    return static_cast<Ipp8u*>(alignedAlloc(n, 1));
}

void ippsFree(void* p)
{
    std::free(p);
}

// ---- float vectors --------------------------------------------------------------------------------

IppStatus ippsZero_32f(Ipp32f* dst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, dst); status != ippStsNoErr)
        return status;
    std::memset(dst, 0, static_cast<std::size_t>(n) * sizeof(Ipp32f));
    return ippStsNoErr;
}

IppStatus ippsSet_32f(Ipp32f v, Ipp32f* dst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, dst); status != ippStsNoErr)
        return status;
    setKernel(v, dst, n);
    return ippStsNoErr;
}

IppStatus ippsCopy_32f(const Ipp32f* src, Ipp32f* dst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, src, dst); status != ippStsNoErr)
        return status;
    std::memmove(dst, src, static_cast<std::size_t>(n) * sizeof(Ipp32f));
    return ippStsNoErr;
}

IppStatus ippsMulC_32f(const Ipp32f* src, Ipp32f v, Ipp32f* dst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, src, dst); status != ippStsNoErr)
        return status;
    mulCKernel(src, v, dst, n);
    return ippStsNoErr;
}

IppStatus ippsMulC_32f_I(Ipp32f v, Ipp32f* srcDst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, srcDst); status != ippStsNoErr)
        return status;
    mulCInPlaceKernel(v, srcDst, n);
    return ippStsNoErr;
}

IppStatus ippsMul_32f_I(const Ipp32f* src, Ipp32f* srcDst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, src, srcDst); status != ippStsNoErr)
        return status;
    mulInPlaceKernel(src, srcDst, n);
    return ippStsNoErr;
}

IppStatus ippsAdd_32f_I(const Ipp32f* src, Ipp32f* srcDst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, src, srcDst); status != ippStsNoErr)
        return status;
    addInPlaceKernel(src, srcDst, n);
    return ippStsNoErr;
}

IppStatus ippsAddC_32f_I(Ipp32f v, Ipp32f* srcDst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, srcDst); status != ippStsNoErr)
        return status;
    addCInPlaceKernel(v, srcDst, n);
    return ippStsNoErr;
}

IppStatus ippsSubCRev_32f(const Ipp32f* src, Ipp32f v, Ipp32f* dst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, src, dst); status != ippStsNoErr)
        return status;
    subCRevKernel(src, v, dst, n);
    return ippStsNoErr;
}

IppStatus ippsDiv_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, src1, src2, dst); status != ippStsNoErr)
        return status;
    // A zero divisor gives the IEEE result (infinity or NaN); no element is skipped.
    divKernel(src1, src2, dst, n);
    return ippStsNoErr;
}

IppStatus ippsAddProduct_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* srcDst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, src1, src2, srcDst); status != ippStsNoErr)
        return status;
    addProductKernel(src1, src2, srcDst, n);
    return ippStsNoErr;
}

IppStatus ippsExp_32f_I(Ipp32f* srcDst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, srcDst); status != ippStsNoErr)
        return status;
    expKernel(srcDst, n);
    return ippStsNoErr;
}

IppStatus ippsThreshold_GTAbs_32f_I(Ipp32f* srcDst, int n, Ipp32f level)
{
    if (const IppStatus status = checkVectorArguments(n, srcDst); status != ippStsNoErr)
        return status;
    // A magnitude limit must itself be a magnitude.
    if (!(level >= 0.0f))
        return ippStsBadArgErr;
    thresholdKernel(srcDst, n, level);
    return ippStsNoErr;
}

IppStatus ippsThreshold_LT_32f_I(Ipp32f* srcDst, int n, Ipp32f level)
{
    if (const IppStatus status = checkVectorArguments(n, srcDst); status != ippStsNoErr)
        return status;
    floorKernel(srcDst, n, level);
    return ippStsNoErr;
}

IppStatus ippsVectorRamp_32f(Ipp32f* dst, int n, Ipp32f offset, Ipp32f slope)
{
    if (const IppStatus status = checkVectorArguments(n, dst); status != ippStsNoErr)
        return status;
    // Element i is computed in float as offset + (slope * (float)i): the product rounded first,
    // then the sum rounded.
    rampKernel(dst, n, offset, slope);
    return ippStsNoErr;
}

IppStatus ippsMaxAbs_32f(const Ipp32f* src, int n, Ipp32f* max)
{
    if (const IppStatus status = checkVectorArguments(n, src, max); status != ippStsNoErr)
        return status;
    *max = bitsFloat(maxAbsBitsKernel(src, n));
    return ippStsNoErr;
}

// ---- double vectors -------------------------------------------------------------------------------

IppStatus ippsSet_64f(Ipp64f v, Ipp64f* dst, int n)
{
    if (const IppStatus status = checkVectorArguments(n, dst); status != ippStsNoErr)
        return status;
    for (int i = 0; i < n; ++i)
        dst[i] = v;
    return ippStsNoErr;
}

IppStatus ippsMean_64f(const Ipp64f* src, int n, Ipp64f* mean)
{
    if (const IppStatus status = checkVectorArguments(n, src, mean); status != ippStsNoErr)
        return status;
    // Summed in index order so that the result is reproducible (no reassociation).
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += src[i];
    *mean = sum / static_cast<double>(n);
    return ippStsNoErr;
}

// ---- integer-factor resampling --------------------------------------------------------------------

IppStatus ippsSampleUp_32f(const Ipp32f* src, int n, Ipp32f* dst, int* dstLen, int factor, int* phase)
{
    if (const IppStatus status = checkVectorArguments(n, src, dst, dstLen, phase); status != ippStsNoErr)
        return status;
    if (factor < 1 || *phase < 0 || *phase >= factor)
        return ippStsBadArgErr;
    const long long total = static_cast<long long>(n) * factor;
    if (total > std::numeric_limits<int>::max())
        return ippStsSizeErr;

    const int p = *phase;
    // Zero-stuffing: each input sample owns one group of `factor` outputs and sits at `p` in it.
    for (int i = 0; i < n; ++i)
    {
        Ipp32f* group = dst + static_cast<std::ptrdiff_t>(i) * factor;
        for (int k = 0; k < factor; ++k)
            group[k] = 0.0f;
        group[p] = src[i];
    }
    *dstLen = static_cast<int>(total);
    return ippStsNoErr;
}

IppStatus ippsSampleDown_32f(const Ipp32f* src, int n, Ipp32f* dst, int* dstLen, int factor, int* phase)
{
    if (const IppStatus status = checkVectorArguments(n, src, dst, dstLen, phase); status != ippStsNoErr)
        return status;
    if (factor < 1 || *phase < 0 || *phase >= factor)
        return ippStsBadArgErr;

    const int p = *phase;
    // Samples p, p + factor, ... below n. Index i <= factor * i + p, so dst may be src.
    const int count = p < n ? (n - p - 1) / factor + 1 : 0;
    for (int i = 0; i < count; ++i)
        dst[i] = src[static_cast<std::ptrdiff_t>(i) * factor + p];
    *dstLen = count;
    // The next sample due lies factor * count + p samples after this block's start, which is
    // less than `factor` samples into the next block.
    *phase = static_cast<int>(static_cast<long long>(factor) * count + p - n);
    return ippStsNoErr;
}

IppStatus ippsExpRatio_32f_I(Ipp32f* srcDst, int n, Ipp32f a1, Ipp32f a2, Ipp32f a3, Ipp32f a4, Ipp32f a5, Ipp32f a6,
                             Ipp32f limit)
{
    if (const IppStatus status = checkVectorArguments(n, srcDst); status != ippStsNoErr)
        return status;
    if (!(limit >= 0.0f))
        return ippStsBadArgErr;
    expRatioKernel(srcDst, n, a1, a2, a3, a4, a5, a6, limit);
    return ippStsNoErr;
}
