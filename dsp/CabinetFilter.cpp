/*
 * Builds the cabinet's two biquad cascades and fills them by the bilinear transform. The high-pass
 * taps depend only on the sample rate. The low-pass taps come from a table row chosen by a
 * position in 0..1. Each design is a pure tap function plus a loader that calls setCoefficients,
 * so the constructor must create both filters before either loader runs.
 */
#include "CabinetFilter.h"

CabinetFilter::CabinetFilter()
{
    stompvault::makeIIRFilter(highPass, 1, true);
    stompvault::makeIIRFilter(lowPass, 2, true);
}

namespace stompvault
{
// Row by row: each variant's two sections (E, F, M, L); F is 0 throughout.
const CabinetVariant cabinetVariants[numCabinetVariants] = {
    {{1.064383e-9, 0.0, 2.230728e-9, 1.494373e-5}, {2.208027e-10, 0.0, 3.293486e-9, 8.643646e-5}},
    {{9.968209e-10, 0.0, 2.089131e-9, 1.446168e-5}, {2.067871e-10, 0.0, 3.084431e-9, 8.364818e-5}},
    {{9.335472e-10, 0.0, 1.956522e-9, 1.399517e-5}, {1.936612e-10, 0.0, 2.888645e-9, 8.094986e-5}},
    {{8.742898e-10, 0.0, 1.832331e-9, 1.354371e-5}, {1.813685e-10, 0.0, 2.705286e-9, 7.833857e-5}},
    {{8.187937e-10, 0.0, 1.716023e-9, 1.310682e-5}, {1.69856e-10, 0.0, 2.533567e-9, 7.581152e-5}},
    {{7.668204e-10, 0.0, 1.607097e-9, 1.268402e-5}, {1.590743e-10, 0.0, 2.372747e-9, 7.336599e-5}},
    {{7.18146e-10, 0.0, 1.505086e-9, 1.227486e-5}, {1.48977e-10, 0.0, 2.222136e-9, 7.099934e-5}},
    {{6.725613e-10, 0.0, 1.40955e-9, 1.187889e-5}, {1.395206e-10, 0.0, 2.081085e-9, 6.870904e-5}},
    {{6.298701e-10, 0.0, 1.320078e-9, 1.14957e-5}, {1.306644e-10, 0.0, 1.948987e-9, 6.649262e-5}},
    {{5.898888e-10, 0.0, 1.236285e-9, 1.112487e-5}, {1.223704e-10, 0.0, 1.825274e-9, 6.43477e-5}},
    {{5.524453e-10, 0.0, 1.157811e-9, 1.076601e-5}, {1.146029e-10, 0.0, 1.709413e-9, 6.227196e-5}},
    {{5.173785e-10, 0.0, 1.084319e-9, 1.041872e-5}, {1.073284e-10, 0.0, 1.600907e-9, 6.026319e-5}},
    {{4.845376e-10, 0.0, 1.015491e-9, 1.008263e-5}, {1.005157e-10, 0.0, 1.499289e-9, 5.831922e-5}},
    {{4.537813e-10, 0.0, 9.51032e-10, 9.757383e-6}, {9.41354e-11, 0.0, 1.404121e-9, 5.643795e-5}},
    {{4.249773e-10, 0.0, 8.906647e-10, 9.442629e-6}, {8.81601e-11, 0.0, 1.314993e-9, 5.461737e-5}},
    {{3.980016e-10, 0.0, 8.341293e-10, 9.138028e-6}, {8.256409e-11, 0.0, 1.231524e-9, 5.285552e-5}},
    {{3.727383e-10, 0.0, 7.811825e-10, 8.843253e-6}, {7.732329e-11, 0.0, 1.153352e-9, 5.115051e-5}},
    {{3.490785e-10, 0.0, 7.315965e-10, 8.557987e-6}, {7.241515e-11, 0.0, 1.080142e-9, 4.950049e-5}},
    {{3.269206e-10, 0.0, 6.85158e-10, 8.281923e-6}, {6.781856e-11, 0.0, 1.01158e-9, 4.79037e-5}},
    {{3.061691e-10, 0.0, 6.416672e-10, 8.014764e-6}, {6.351374e-11, 0.0, 9.473691e-10, 4.635842e-5}},
};

int cabinetVariantIndex(float tablePosition)
{
    // Example: position 0.5 gives 10.0, which is index 10. Position 0.04 gives 0.8 and falls to
    // index 0. Position 0.97 gives 19.4 and is clamped to 19.
    const float scaled = tablePosition * 20.0f;
    // Compare before converting: out-of-range (and NaN) positions must not reach the int cast.
    if (!(scaled >= 1.0f))
        return 0;
    if (scaled >= static_cast<float>(numCabinetVariants - 1))
        return numCabinetVariants - 1;
    return static_cast<int>(scaled);
}

std::array<double, 6> cabinetHighPassTaps(double sampleRate)
{
    // 3.196e-6 s^2 / (3.196e-6 s^2 + 1.47e-3 s + 1), bilinear with K = 2 x sampleRate, scaled by T^2.
    const double T = 1.0 / sampleRate;
    const double T2 = T * T;
    // Only the denominator depends on the rate; the numerator is 4 x 3.196e-6 times (1 - z^-1)^2,
    // a double zero at DC. At 48 kHz, T^2 is about 4.3e-10 and 2 x 1.47e-3 x T is about 6.1e-8, so
    // a0 is about 1.2846e-5 against b0 = 1.2784e-5.
    return {1.2784e-5,
            -2.5568e-5,
            1.2784e-5,
            T2 + 1.2784e-5 + 2.0 * 0.001 * T + 2.0 * 4.7e-4 * T,
            2.0 * T2 - 2.5568e-5,
            T2 + 1.2784e-5 - 2.0 * 0.001 * T - 2.0 * 4.7e-4 * T};
}

std::array<double, 12> cabinetLowPassTaps(double sampleRate, float tablePosition)
{
    // Out-of-range or NaN positions reach the first or last row through cabinetVariantIndex.
    const CabinetVariant& variant = cabinetVariants[cabinetVariantIndex(tablePosition)];
    const double T = 1.0 / sampleRate;
    const double T2 = T * T;

    std::array<double, 12> taps{};
    const CabinetSection* sections[2] = {&variant.first, &variant.second};
    for (int j = 0; j < 2; ++j)
    {
        const CabinetSection& s = *sections[j];
        // Section j fills taps 6j..6j+5, its numerator and then its denominator.
        double* t = taps.data() + 6 * j;
        // Each line is the section polynomial times T^2 (1 + z^-1)^2 after s = (2/T)(1 - z^-1)/(1
        // + z^-1), hence the factors 4 and 8 on E and M. With F zero in every row, t[0] equals
        // t[2], so the numerator's zeros lie on the unit circle and give the notches.
        t[0] = 4.0 * s.E + 2.0 * s.F * T + T2;
        t[1] = 2.0 * T2 - 8.0 * s.E;
        t[2] = 4.0 * s.E - 2.0 * s.F * T + T2;
        t[3] = 4.0 * s.M + 2.0 * s.L * T + T2;
        t[4] = 2.0 * T2 - 8.0 * s.M;
        t[5] = 4.0 * s.M - 2.0 * s.L * T + T2;
    }
    return taps;
}

void designCabinetHighPass(CabinetFilter& cabinet, double sampleRate)
{
    const auto taps = cabinetHighPassTaps(sampleRate);
    cabinet.highPass->setCoefficients(taps.data());
}

void designCabinetLowPass(CabinetFilter& cabinet, double sampleRate, float tablePosition)
{
    const auto taps = cabinetLowPassTaps(sampleRate, tablePosition);
    cabinet.lowPass->setCoefficients(taps.data());
}
} // namespace stompvault
