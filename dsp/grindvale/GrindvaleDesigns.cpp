// The first distortion pedal's circuit filters: taps from the component values, and their loaders.
#include "GrindvaleDesigns.h"

#include "CircuitDesigns.h"

namespace stompvault::grindvale
{
std::array<double, 4> inputFilterTaps(double sampleRate)
{
    // The taps are b0, b1, a0, a1, and b0 = -b1 puts a zero at z = 1 so DC is blocked. Only the
    // poles carry T: at 48 kHz (T ≈ 2.083e-5), a0 ≈ -0.044201 and a1 ≈ 0.044159.
    const double T = 1.0 / sampleRate;
    return {-0.08668116061983255, 0.08668116061983255, -0.04418000031591873 - T, 0.04418000031591873 - T};
}

std::array<double, 8> gainFilterTaps(double sampleRate, float Gain)
{
    // Gain potentiometer (50k, tapered) in series with 1k2 in the feedback path of an inverting stage.
    const double R = 50000.0 * static_cast<double>(potentiometerTaper(clampKnob(Gain))) + 1200.0;

    // -R (1 + 0.02632 s)(1 + 1.216e-8 s)
    const std::array<double, 4> numerator = {-R, -R * (0.02632 + 1.216e-8), -R * (0.02632 * 1.216e-8), 0.0};
    // Both polynomials are in ascending powers of s, up to s^3, and bilinearTaps<3> maps them to
    // eight taps.
    const std::array<double, 4> denominator = {58200.0, 57.904707712 + 3.443112e-5 * R,
                                               7.0411264e-7 + 3.425633902464e-8 * R, 3.309329408e-16 * R};
    return bilinearTaps<3>(numerator, denominator, sampleRate);
}

void designGainFilter(ZIIRFilter& filter, double sampleRate, float Gain)
{
    const auto taps = gainFilterTaps(sampleRate, Gain);
    filter.setCoefficients(taps.data());
}

std::array<double, 4> interstageLowPassTaps(double rate)
{
    const double T = 1.0 / rate;
    // This is the header's 1/(1 + 3.74e-5 s) under s = (2/T)(1 - z^-1)/(1 + z^-1), multiplied
    // through by T so the taps stay undivided. 7.48e-5 is twice that time constant.
    return {T, T, T + 7.48e-5, T - 7.48e-5};
}

std::array<double, 12> interstageFilterTaps(double rate)
{
    const double R = 130000.0;
    const std::array<double, 6> numerator = {
        0.0, -R * 4.7e-7, -R * 1.7839186144e-10, -R * 7.68764391648e-15, -R * 4.387816224e-22, 0.0};
    const std::array<double, 6> denominator = {
        1.0,
        9.262557152e-3 + 2.216e-10 * R,
        1.7601883704e-6 + 2.0525757152e-12 * R,
        4.3094288031168e-11 + 3.8999337144e-16 * R,
        2.45717708544e-18 + 9.5374651551168e-21 * R,
        2.45717708544e-28 * R,
    };
    return bilinearTaps<5>(numerator, denominator, rate);
}

void designInterstageFilter(ZIIRFilter& filter, double rate)
{
    const auto taps = interstageFilterTaps(rate);
    filter.setCoefficients(taps.data());
}
} // namespace stompvault::grindvale
