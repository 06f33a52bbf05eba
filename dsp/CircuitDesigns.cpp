/*
 * Computes the taps of the stages both distortion pedals share, mapping analog polynomials or
 * sections to z with the bilinear transform, and loads them into filters with setCoefficients.
 */
#include "CircuitDesigns.h"

namespace stompvault
{
float potentiometerTaper(float v)
{
    // At 1 the terms sum to exactly 1.0. At 0.5 they give about 0.22, so half a turn yields about
    // a fifth of the range.
    return 1.0868f * v * v * v - 0.5092f * v * v + 0.4224f * v;
}

float clampKnob(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// ---- shared ----------------------------------------------------------------------------------------

std::array<double, 8> toneStackTaps(double sampleRate, float Bass, float Middle, float Treble)
{
    const double treble = Treble;
    const double middle = Middle;
    const double Rt1 = 50000.0 * treble;
    const double Rt2 = 50000.0 * (1.0 - treble);
    const double Rm = 5000.0 * middle;
    // Only Bass is clamped and tapered; Treble and Middle scale their pots linearly as given. The
    // rest of the middle pot, 5000 x (1 - middle), is added in series with the bass pot.
    const double Rb = 200000.0 * static_cast<double>(potentiometerTaper(clampKnob(Bass))) + 5000.0 * (1.0 - middle);

    const double N1 = 0.01 * Rb + 0.02 * Rm;
    const double N2 =
        4.4e-7 * (Rt1 + Rb + Rm) + 2.2e-11 * Rb * (Rt1 + Rt2) + 4.4e-11 * Rm * (Rt1 + Rt2) + 1e-9 * Rb * Rm;
    const double N3 = 2.2e-14 * Rb * (Rt1 + Rm) + 2.2e-18 * Rb * Rm * (Rt1 + Rt2);

    const double D0 = 100000.0 + Rt1 + Rb + Rm;
    const double D1 = 200.0 + 0.00222 * Rt1 + 0.00022 * Rt2 + 0.012 * Rb + 0.022 * Rm + 1e-7 * Rt1 * Rb
        + 2e-7 * Rt1 * Rm + 1e-7 * Rb * Rm + 2.2e-9 * Rt2 * (Rt1 + Rb + Rm);
    const double D2 = 4.4e-7 * (Rt1 + Rt2 + Rm) + 1.022e-5 * Rb + 1.22e-10 * Rt1 * Rb + 4.4e-11 * Rt1 * Rm
        + 4.4e-12 * Rt1 * Rt2 + 2.64e-11 * Rt2 * Rb + 4.84e-11 * Rt2 * Rm + 1.1e-9 * Rb * Rm + 1e-14 * Rt1 * Rb * Rm
        + 2.2e-16 * Rt2 * Rb * Rm + 4.4e-16 * Rt1 * Rt2 * Rm + 2.2e-16 * Rt1 * Rt2 * Rb;
    const double D3 = 2.2e-14 * Rb * (Rt1 + Rt2 + Rm) + 2.2e-18 * Rt1 * Rb * Rm + 2.42e-18 * Rt2 * Rb * Rm
        + 2.2e-19 * Rt1 * Rt2 * Rb + 2.2e-23 * Rt1 * Rt2 * Rb * Rm;

    // The numerator's constant term is 0, so its taps sum to zero and the stack passes no DC.
    return bilinearTaps<3>({0.0, N1, N2, N3}, {D0, D1, D2, D3}, sampleRate);
}

void designToneStack(ZIIRFilter& filter, double sampleRate, float Bass, float Middle, float Treble)
{
    const auto taps = toneStackTaps(sampleRate, Bass, Middle, Treble);
    filter.setCoefficients(taps.data());
}

std::array<double, 4> postFilterTaps(double sampleRate)
{
    const double T = 1.0 / sampleRate;
    // These are the direct mapping's taps with every sign flipped, which leaves H unchanged. At z
    // = 1 the ratio (b0 + b1)/(a0 + a1) is 86000T/20000T = 4.3, and at z = -1 it is 2.904/2.904 =
    // 1.
    return {-1.452 - 43000.0 * T, 1.452 - 43000.0 * T, -1.452 - 10000.0 * T, 1.452 - 10000.0 * T};
}

void designPostFilter(ZIIRFilter& filter, double sampleRate)
{
    const auto taps = postFilterTaps(sampleRate);
    filter.setCoefficients(taps.data());
}

std::array<double, 24> antiAliasTaps(double rate, int gain)
{
    // Each section (E s^2 + 1)/(M s^2 + L s + 1) with s = rate (1 - z^-1)/(1 + z^-1), scaled by x^2.
    struct Section
    {
        double E, M, L;
    };
    static constexpr Section sections[antiAliasSections] = {
        {3.4750708e-10, 6.21912e-10, 2.768844e-6},
        {2.7222524e-10, 7.148736e-10, 1.0811012e-5},
        {1.3830164e-10, 1.010232e-9, 2.987722e-5},
        {1.8793936e-11, 1.7292496e-9, 7.42149e-5},
    };

    const double x = 1.0 / rate;
    const double x2 = x * x;
    std::array<double, 24> taps{};
    for (int j = 0; j < antiAliasSections; ++j)
    {
        const Section& s = sections[j];
        double* t = taps.data() + 6 * j;
        // With no s term in the numerator, t[0] equals t[2], which puts each section's zeros on
        // the unit circle. At z = 1 every section's gain is 4x^2/4x^2 = 1.
        t[0] = s.E + x2;
        t[1] = 2.0 * x2 - 2.0 * s.E;
        t[2] = s.E + x2;
        t[3] = s.M + s.L * x + x2;
        t[4] = 2.0 * x2 - 2.0 * s.M;
        t[5] = s.M - s.L * x + x2;
    }
    if (gain > 1)
        for (int k = 0; k < 3; ++k)
            taps[k] *= static_cast<double>(gain);
    return taps;
}

void designAntiAliasFilter(ZIIRFilter& filter, double rate, int gain)
{
    const auto taps = antiAliasTaps(rate, gain);
    filter.setCoefficients(taps.data());
}
} // namespace stompvault
