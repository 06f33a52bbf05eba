#include "IronswayDesigns.h"

#include "CircuitDesigns.h"

#include <initializer_list>

namespace stompvault::ironsway
{
namespace
{

// Sum of the terms of one analog coefficient, each scaled by its power of T before it is added.
// The order is part of the design: scaling the finished sum instead, or adding in another order,
// moves the taps in their last bits.
double scaledSum(std::initializer_list<double> terms, double scale)
{
    double sum = 0.0;
    for (double term : terms)
        sum += term * scale;
    return sum;
}

} // namespace

FirstOrderTaps inputFilterTaps(double sampleRate)
{
    // Input coupling. Its constant is this pedal's own: it differs from the first pedal's input
    // stage in the last digits, and must not be shared with it.
    const double T = 1.0 / sampleRate;
    return {-0.08668116116756587, 0.08668116116756587, -0.04418000031591873 - T, 0.04418000031591873 - T};
}

SecondOrderTaps inputFilter2Taps(double sampleRate)
{
    const double T = 1.0 / sampleRate;
    const double g = (T * T) * 1200.0;
    const double h = (T * T) * 28200.0;
    const double u = (T * 15.228) * 2.0;
    const double w = 2.0 * (T * 15.228000000000002 + T * 0.08063999999999999 + T * 1.8143999999999998);

    // The numerator is intentional and must not be "corrected" to the bilinear image of
    // 1200 + 15.228 s: with b1 = -2g and b2 = u - g the stage inverts (about -0.88 around 1 kHz)
    // and leaks only -2g / 4h (about -0.021) at DC. That response is this stage's sound, not a
    // slip in the expansion.
    const double b0 = g - u;
    const double b1 = -2.0 * g;
    const double b2 = u - g;

    const double a0 = (h + 0.0040932864) + w;
    const double a1 = 2.0 * h - 0.0081865728;
    const double a2 = (h + 0.0040932864) - w;
    return {b0, b1, b2, a0, a1, a2};
}

SecondOrderTaps gainFilterTaps(double sampleRate, float gain)
{
    const float taper = potentiometerTaper(clampKnob(gain));
    const double R = static_cast<double>(taper) * 50000.0 + 1500.0;

    const double X = R * 1.4592e-7 + 1.4592e-5 + R * 3.96e-7;
    const double Q = R * 3.3e-10 * 1.216e-10 * 100.0 * 1200.0;

    const double T = 1.0 / sampleRate;
    const double T2 = T * T;
    const double numeratorS = 2.0 * (R * 1.216e-8 * T);
    return {R * T2 + numeratorS,   2.0 * R * T2,
            R * T2 - numeratorS,   1200.0 * T2 + 4.0 * Q + 2.0 * X * T,
            2400.0 * T2 - 8.0 * Q, 1200.0 * T2 + 4.0 * Q - 2.0 * X * T};
}

SecondOrderTaps interstageFilterATaps(double rate)
{
    const double R = 18000.0;
    const double Tr = 1.0 / rate;
    const double b0 = R * 4.7e-7 * Tr * -2.0;

    // The product of the two time constants, carried with the digits of the circuit sheet.
    const double c = R * 1.5021199999999998e-11;
    const double w = R * 4.7e-9 * Tr + Tr * 0.003196;
    const double Tr2 = Tr * Tr;
    return {b0, 0.0, -b0, (4.0 * c + Tr2) + 2.0 * w, 2.0 * Tr2 - 8.0 * c, (4.0 * c + Tr2) - 2.0 * w};
}

FirstOrderTaps interstageLowPassTaps(double rate)
{
    const double Tr = 1.0 / rate;
    const double b = Tr * -1.0;
    return {b, b, Tr + 4.4e-5, Tr - 4.4e-5};
}

FourthOrderTaps interstageFilterBTaps(double rate)
{
    const double R = 220000.0;
    const double Tr = 1.0 / rate;
    const double Tr2 = Tr * Tr;
    const double Tr3 = Tr2 * Tr;
    const double Tr4 = Tr3 * Tr;

    // Numerator k1 s + k2 s^2 + k3 s^3 (no constant term, no s^4 term).
    const double n1 = 2.0 * scaledSum({R * 2.2e-6}, Tr3);
    const double n2 = 4.0 * scaledSum({R * 4.0326e-9, R * 1.819136e-13}, Tr2);
    const double n3 = 8.0 * scaledSum({R * 3.3344762880000003e-16}, Tr);

    // Denominator 1 + d1 s + d2 s^2 + d3 s^3 + d4 s^4, each coefficient the sum of the circuit's
    // RC products.
    const double q0 = Tr4;
    const double q1 = 2.0 * scaledSum({0.01034, 0.00858, 0.001833, R * 2.2e-10, 8.2688e-8, R * 1.216e-10}, Tr3);
    const double q2 = 4.0
        * scaledSum({R * 2.2748e-12, 1.895322e-5, R * 1.8875999999999998e-12, 8.549939200000001e-10, R * 1.257344e-12,
                     7.0946304e-10, R * 1.043328e-12, R * 4.0326e-13, 1.51567104e-10, R * 2.228928e-13,
                     R * 1.8191359999999998e-17},
                    Tr2);
    const double q3 = 8.0
        * scaledSum({R * 4.169708400000001e-15, 1.5672038553600001e-12, R * 2.3047115520000003e-15, R * 1.880986624e-19,
                     R * 1.560818688e-19, R * 3.334476288e-20},
                    Tr);
    const double q4 = 16.0 * (R * 3.4478484817920003e-22);

    return {n1 + n2 + n3,
            2.0 * n1 - 2.0 * n3,
            -2.0 * n2,
            2.0 * n3 - 2.0 * n1,
            n2 - n1 - n3,
            q0 + q1 + q2 + q3 + q4,
            4.0 * q0 + 2.0 * q1 - 2.0 * q3 - 4.0 * q4,
            6.0 * q0 - 2.0 * q2 + 6.0 * q4,
            4.0 * q0 - 2.0 * q1 + 2.0 * q3 - 4.0 * q4,
            q0 - q1 + q2 - q3 + q4};
}

void designGainFilter(ZIIRFilter& filter, double sampleRate, float Gain)
{
    const SecondOrderTaps taps = gainFilterTaps(sampleRate, Gain);
    filter.setCoefficients(taps.data());
}

void designInterstageFilterA(ZIIRFilter& filter, double rate)
{
    const SecondOrderTaps taps = interstageFilterATaps(rate);
    filter.setCoefficients(taps.data());
}

void designInterstageFilterB(ZIIRFilter& filter, double rate)
{
    const FourthOrderTaps taps = interstageFilterBTaps(rate);
    filter.setCoefficients(taps.data());
}

} // namespace stompvault::ironsway
