// Circuit filter designs of the distortion pedals. Each design is split in two: a pure function
// that computes the taps (so the response can be checked from the taps alone) and a loader that
// hands them to a filter with setCoefficients (which also clears the filter's history).
//
// Taps are not normalised: direct form b0..bN then a0..aN, biquad cascades b0 b1 b2 a0 a1 a2 per
// section. Analog prototypes are mapped with the bilinear transform s = K (1 - z^-1)/(1 + z^-1),
// K = 2 x rate, without prewarping; the sign of H matters (some stages invert).
//
// These are the parts both distortion pedals share (taper, tone stack, output shelf, anti-alias
// cascade); each pedal's own circuit has its designs beside it (GrindvaleDesigns.h,
// IronswayDesigns.h).
#pragma once

#include "ZIIRFilter.h"

#include <array>

namespace stompvault
{
// Audio-taper potentiometer law, in float: 1.0868 v^3 - 0.5092 v^2 + 0.4224 v. 0 at 0, 1 at 1.
// Does not clamp.
float potentiometerTaper(float v);

// Clamps a knob value to 0..1 for the potentiometer models; a NaN counts as 0 so a design stays
// finite whatever it is given.
float clampKnob(float v);

// Coefficients c0..cN of p(s) under s = K (1 - z^-1)/(1 + z^-1), multiplied by (1 + z^-1)^N and by
// T^N with T = 2/K, so that every term stays of moderate size. p holds p0..pN.
template <int N>
std::array<double, N + 1> bilinearPolynomial(const std::array<double, N + 1>& p, double rate);

// Direct-form taps b0..bN, a0..aN of N(s)/D(s) at the given rate.
template <int N>
std::array<double, 2 * (N + 1)> bilinearTaps(const std::array<double, N + 1>& numerator,
                                             const std::array<double, N + 1>& denominator, double rate);

// ---- shared by both distortion pedals ----------------------------------------------------------

// Passive bass/middle/treble stack: 50k treble pot, 5k middle pot, 200k tapered bass pot (clamped),
// 100k fixed. Order 3, base rate, no DC path, not inverting.
constexpr int toneStackOrder = 3;
std::array<double, 8> toneStackTaps(double sampleRate, float Bass, float Middle, float Treble);
void designToneStack(ZIIRFilter& filter, double sampleRate, float Bass, float Middle, float Treble);

// Output shelf: (86000 + 1.452 s)/(20000 + 1.452 s), 4.3 at DC falling to 1. Order 1, base rate.
constexpr int postFilterOrder = 1;
std::array<double, 4> postFilterTaps(double sampleRate);
void designPostFilter(ZIIRFilter& filter, double sampleRate);

// Anti-alias low-pass around the oversampled core: four biquad sections at the oversampled rate.
// gain > 1 scales the first section's numerator (the up-sampler's make-up for the stuffed zeros).
constexpr int antiAliasSections = 4;
std::array<double, 24> antiAliasTaps(double rate, int gain);
void designAntiAliasFilter(ZIIRFilter& filter, double rate, int gain);
// ---- template definitions ----------------------------------------------------------------------

template <int N>
std::array<double, N + 1> bilinearPolynomial(const std::array<double, N + 1>& p, double rate)
{
    // s^j (1 + z^-1)^N T^N  ->  p_j (2/T)^j T^N (1 - z^-1)^j (1 + z^-1)^(N - j)
    //                        =  q_j (1 - z^-1)^j (1 + z^-1)^(N - j),  q_j = 2^j p_j T^(N - j).
    const double T = 1.0 / rate;
    std::array<double, N + 1> c{};
    for (int j = 0; j <= N; ++j)
    {
        double q = p[j];
        for (int i = 0; i < j; ++i)
            q *= 2.0;
        for (int i = 0; i < N - j; ++i)
            q *= T;
        // Expand (1 - z^-1)^j (1 + z^-1)^(N - j): exact small integers.
        double poly[N + 1] = {1.0};
        int degree = 0;
        for (int f = 0; f < N; ++f)
        {
            const double sign = f < j ? -1.0 : 1.0;
            for (int k = degree + 1; k >= 1; --k)
                poly[k] += sign * poly[k - 1];
            ++degree;
        }
        for (int k = 0; k <= N; ++k)
            c[k] += q * poly[k];
    }
    return c;
}

template <int N>
std::array<double, 2 * (N + 1)> bilinearTaps(const std::array<double, N + 1>& numerator,
                                             const std::array<double, N + 1>& denominator, double rate)
{
    const auto b = bilinearPolynomial<N>(numerator, rate);
    const auto a = bilinearPolynomial<N>(denominator, rate);
    std::array<double, 2 * (N + 1)> taps{};
    for (int k = 0; k <= N; ++k)
    {
        taps[k] = b[k];
        taps[N + 1 + k] = a[k];
    }
    return taps;
}
} // namespace stompvault
