#include "Waveshaper.h"

#include "ZKit.h"

// The curve is the sequence of vector steps
//   t1 = clip(a2 x); t1 = exp(t1); t1 = a1 t1; t1 = t1 + a3        (numerator)
//   t2 = clip(a4 x); t2 = exp(t2); t2 = t2 + a5                    (denominator)
//   x = t1 / t2; x = x + a6
// with the same float operations per element in that order. The exponentials come from the kit;
// the elementwise steps around them are merged into two passes, so the block is read and written
// four times instead of eleven. The loops vectorise; the results do not depend on it.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define WAVESHAPER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WAVESHAPER_CLONES
#endif

namespace
{
inline float clip(float v)
{
    // Magnitudes above the limit take the limit with their sign; NaN passes unchanged.
    const float limited = v > waveshaperExponentLimit ? waveshaperExponentLimit : v;
    return limited < -waveshaperExponentLimit ? -waveshaperExponentLimit : limited;
}

WAVESHAPER_CLONES void scaledArguments(const float* __restrict x, float* __restrict t1, float* __restrict t2,
                                       int n, float a2, float a4)
{
    for (int i = 0; i < n; ++i)
    {
        t1[i] = clip(a2 * x[i]);
        t2[i] = clip(a4 * x[i]);
    }
}

WAVESHAPER_CLONES void combine(float* __restrict x, const float* __restrict t1, const float* __restrict t2, int n,
                               float a1, float a3, float a5, float a6)
{
    for (int i = 0; i < n; ++i)
        x[i] = (a1 * t1[i] + a3) / (t2[i] + a5) + a6;
}
} // namespace

void waveshaperStage(float* samples, float* temp1, float* temp2, int numSamples,
                     float a1, float a2, float a3, float a4, float a5, float a6)
{
    if (numSamples <= 0 || samples == nullptr || temp1 == nullptr || temp2 == nullptr)
        return;

    scaledArguments(samples, temp1, temp2, numSamples, a2, a4);
    ippsExp_32f_I(temp1, numSamples);
    ippsExp_32f_I(temp2, numSamples);
    combine(samples, temp1, temp2, numSamples, a1, a3, a5, a6);
}
