// The clipping element of the distortion pedals: a memoryless ratio-of-exponentials curve,
//   y = (a1 exp(clip(a2 x)) + a3) / (exp(clip(a4 x)) + a5) + a6,   clip at +-70,
// applied in place to a block at the oversampled rate. Each clipping stage differs only in its six
// coefficients.
#pragma once

namespace stompvault
{
// In place on numSamples samples; nothing when numSamples <= 0 or samples is null.
void waveshaperStage(float* samples, int numSamples, float a1, float a2, float a3, float a4, float a5, float a6);

// The exponent clamp: keeps exp() finite for any finite input.
constexpr float waveshaperExponentLimit = 70.0f;
} // namespace stompvault
