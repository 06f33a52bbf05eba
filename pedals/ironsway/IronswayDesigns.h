// The circuit filters that are Ironsway's own: its two input stages, the second-order gain stage
// and the three networks of the clipping core. The tail (tone stack, output shelf, anti-alias and
// cabinet filters) is shared with the first distortion pedal and lives in dsp/.
//
// Each filter comes as a pure function that returns its taps (direct form: b0..bN, then a0..aN,
// not normalised, common sign and scale as they fall out of the circuit) so its response can be
// checked without running a filter, plus a loader for the filters that are redesigned on their
// own (the gain filter by its crossfade, the networks when the oversampling factor changes).
//
// Analog prototypes are mapped by the bilinear transform s = 2/T (1 - z^-1)/(1 + z^-1) without
// prewarping, the polynomials multiplied through by T^N (1 + z^-1)^N. T is the period of the rate
// the filter runs at: the host rate for the input and gain stages, the oversampled rate for the
// networks. All arithmetic is double except the gain potentiometer's taper, which is float.
#pragma once

#include "ZIIRFilter.h"

#include <array>

namespace stompvault::ironsway
{

using FirstOrderTaps = std::array<double, 4>;
using SecondOrderTaps = std::array<double, 6>;
using FourthOrderTaps = std::array<double, 10>;

// ---- base rate ---------------------------------------------------------------------------------

// Input coupling: a first-order high-pass, c s / (1 + d s) with c = 0.0433..., d = 0.02209,
// the taps multiplied by -T. No gain at DC, about 1.96 towards Nyquist, corner near 7.2 Hz.
constexpr int inputFilterOrder = 1;
FirstOrderTaps inputFilterTaps(double sampleRate);

// Input buffer stage: poles of 28200 + 17.12304 s + 0.0010233216 s^2 (near 295 Hz and 2.37 kHz),
// inverting, about -0.88 around 1 kHz, a small inverted leak of -1/47 at DC, nearly 0 at Nyquist.
constexpr int inputFilter2Order = 2;
SecondOrderTaps inputFilter2Taps(double sampleRate);

// Gain stage: (R + R 1.216e-8 s) / (1200 + X s + Q s^2) with R = 50 kOhm x taper(Gain) + 1.5 kOhm.
// Gain is clamped to 0..1 (a NaN counts as 0). DC gain R/1200: 1.25 at Gain 0, about 42.9 at 1.
constexpr int gainFilterOrder = 2;
SecondOrderTaps gainFilterTaps(double sampleRate, float gain);

// ---- oversampled rate --------------------------------------------------------------------------

// Network A, after the first clipping stage: an inverting band-pass, -R 4.7e-7 s over
// (1 + R 4.7e-9 s)(1 + 0.003196 s), R = 18 kOhm; peak about -2.58 near 306 Hz.
constexpr int interstageFilterAOrder = 2;
SecondOrderTaps interstageFilterATaps(double rate);

// The inverting low-pass after network A: -1 / (1 + 2.2e-5 s), corner near 7.23 kHz.
constexpr int interstageLowPassOrder = 1;
FirstOrderTaps interstageLowPassTaps(double rate);

// Network B, after the second clipping stage: third-order numerator over fourth-order
// denominator, R = 220 kOhm; no DC path, peak about 43.9 near 540 Hz, about 9.7 at 10 kHz.
constexpr int interstageFilterBOrder = 4;
FourthOrderTaps interstageFilterBTaps(double rate);

// ---- clipping stages ---------------------------------------------------------------------------

// Coefficients of one stage's curve y = (a1 exp(a2 x) + a3) / (exp(a4 x) + a5) + a6 (the
// exponents clipped, see waveshaperStage). All three fall as x rises; none passes through 0.
// floor: the lowest the stage's output goes (see holdAtStageFloor).
struct ClippingCurve
{
    float a1, a2, a3, a4, a5, a6;
    float floor;
};

// With input up to +24 dBFS (11.89 at the pedal) the first two stages go down to about -145 and
// -53 at most (square waves at full Gain); their floors only keep the next stage's input in range.
// The third drives the output: sines and plucked strings of +24 dBFS take it down to about -8.6 at
// any knob setting and sample rate, while square waves that loud at Gain above about 0.75 take it
// to -90 and the output past +34 dBFS, the start of the same runaway that a louder input drives to
// 1e30. Its floor, -12, keeps the first and stops the second.

// Rests at about 1.29 (input 0), slope about -0.73.
inline constexpr ClippingCurve clippingStage1{-1.111962f, 0.00278f,  0.4036025f, -2.232519f,
                                              0.4750355f, 1.765962f, -256.0f};
// Rests at about 0.41 (input 0), slope about -0.29.
inline constexpr ClippingCurve clippingStage2{-5.053084f, 0.059869f, 4.941823f, -1.552073f,
                                              0.4507014f, 0.489068f, -256.0f};
// Works about its bias: rests at about 1.20 (input 0.066), slope about -0.79.
inline constexpr ClippingCurve clippingStage3{-1.21313f,  0.003673f, 0.4040485f, -2.314048f,
                                              0.5739445f, 1.761059f, -12.0f};
// Added ahead of the third stage. Networks A and B pass no DC, so this is the only operating point
// the third stage sees.
inline constexpr float clippingStage3Bias = 0.066f;

// ---- loaders: design and load (which restarts the filter from rest) -----------------------------

void designGainFilter(ZIIRFilter& filter, double sampleRate, float Gain);
void designInterstageFilterA(ZIIRFilter& filter, double rate);
void designInterstageFilterB(ZIIRFilter& filter, double rate);

} // namespace stompvault::ironsway
