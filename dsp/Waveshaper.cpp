#include "Waveshaper.h"

#include "ZKit.h"

namespace stompvault
{
// The curve is defined as the sequence of vector steps
//   t1 = clip(a2 x); t1 = exp(t1); t1 = a1 t1; t1 = t1 + a3        (numerator)
//   t2 = clip(a4 x); t2 = exp(t2); t2 = t2 + a5                    (denominator)
//   x = t1 / t2; x = x + a6
// The kit's ippsExpRatio_32f_I does exactly these float operations per element, in this order and
// with the same exp, in a single pass over the block instead of eleven.

void waveshaperStage(float* samples, int numSamples, float a1, float a2, float a3, float a4, float a5, float a6)
{
    if (numSamples <= 0 || samples == nullptr)
        return;
    ippsExpRatio_32f_I(samples, numSamples, a1, a2, a3, a4, a5, a6, waveshaperExponentLimit);
}

void holdAtStageFloor(float* samples, int numSamples, float floor)
{
    ippsThreshold_LT_32f_I(samples, numSamples, floor);
}
} // namespace stompvault
