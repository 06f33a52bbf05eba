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

// The lowest a clipping stage's output can go. A transistor stage on the pedal's supply stops at
// its rail, but every curve has a1 < 0 < a2: beyond the range a stage is driven to in use its
// first exponential keeps the output falling without end (to about -1e31 once the exponent clamp
// is reached), and the next stage and the output follow. Each stage is therefore held at a floor
// below what tones and strings of up to +24 dBFS drive it to (each pedal gives its figures). In
// place: values below floor become floor (a NaN stays); nothing when numSamples <= 0 or samples is
// null.
void holdAtStageFloor(float* samples, int numSamples, float floor);
} // namespace stompvault
