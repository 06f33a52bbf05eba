// Frequency responses for the Ironsway tests, computed here rather than by the code under test:
// a direct-form tap array evaluated on the unit circle, an analog polynomial evaluated at s, and
// the frequency warping of the bilinear transform that links the two.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <initializer_list>

namespace testing_response
{

using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;

// H(e^jw) of taps b0..bN, a0..aN at frequency f (Hz) for a filter running at `rate`.
template <std::size_t Size>
Complex digitalResponse(const std::array<double, Size>& taps, double f, double rate)
{
    static_assert(Size % 2 == 0, "taps hold a numerator and a denominator of the same order");
    constexpr std::size_t count = Size / 2;
    const Complex zInverse = std::polar(1.0, -2.0 * pi * f / rate);
    Complex numerator = 0.0;
    Complex denominator = 0.0;
    Complex power = 1.0;
    for (std::size_t k = 0; k < count; ++k)
    {
        numerator += taps[k] * power;
        denominator += taps[count + k] * power;
        power *= zInverse;
    }
    return numerator / denominator;
}

// p0 + p1 s + p2 s^2 + ...
inline Complex polynomial(std::initializer_list<double> ascending, Complex s)
{
    Complex sum = 0.0;
    Complex power = 1.0;
    for (double c : ascending)
    {
        sum += c * power;
        power *= s;
    }
    return sum;
}

// The analog frequency point that the bilinear transform (K = 2 x rate, no prewarping) maps onto
// the digital frequency f: the digital response at f equals the analog response at this s.
inline Complex warpedAnalogPoint(double f, double rate)
{
    return Complex(0.0, 2.0 * rate * std::tan(pi * f / rate));
}

// s = j 2 pi f, for figures stated for the analog circuit itself.
inline Complex analogPoint(double f)
{
    return Complex(0.0, 2.0 * pi * f);
}

inline double degrees(Complex h)
{
    return std::arg(h) * 180.0 / pi;
}

} // namespace testing_response
