// The phaser's design formulas.
#include "LyrastelDesigns.h"

#include <algorithm>
#include <cmath>

namespace stompvault::lyrastel
{
double rateForSpeed(float speed)
{
    // Speed 0 gives exp(0) x 0.0443 = 0.0443 Hz; speed 1 gives exp(5.86) x 0.0443, about 15.6 Hz.
    return std::exp(std::pow(static_cast<double>(speed), speedExponent) * rateSpan) * minimumRateHz;
}

double speedForRate(double rateHz)
{
    // The negated comparison also sends NaN to 0.
    if (!(rateHz > minimumRateHz) || !std::isfinite(rateHz))
        return 0.0;
    const double speed = std::pow(std::log(rateHz / minimumRateHz) / rateSpan, readoutExponent);
    return std::clamp(speed, 0.0, 1.0);
}

std::array<double, 4> rampFilterTaps(double sampleRate, double ramp)
{
    const double a = 1.0 / sampleRate;
    // d = 3 + 12 ramp^2 = 2 tau; ramp 0.5 gives d = 6, tau = 3 s.
    const double d = ((ramp + ramp) * ramp + 0.5) * 6.0;
    return {a, a, d + a, a - d};
}

std::array<double, 4> smoothingFilterTaps(double sampleRate)
{
    const double T = 1.0 / sampleRate;
    return {T, T, T + smoothingTime, T - smoothingTime};
}

double triangleAmplitude(float depth)
{
    // Depth 0.5 gives 0.52, depth 1 about 1.07, depth 0 about -0.03.
    return (static_cast<double>(depth) - 0.5) * static_cast<double>(1.1f) + static_cast<double>(0.52f);
}

double triangleCentre(float bias)
{
    // Bias 0.5 gives the rest voltage -1.085; bias 1 gives -1.585, bias 0 gives -0.585.
    return static_cast<double>(restGateVoltage) - (static_cast<double>(bias) - 0.5);
}

std::array<double, 4> outputFilterTaps(double sampleRate)
{
    const double T = 1.0 / sampleRate;
    return {
        (-outputFilterTimeConstant - 13900 * T) * outputFilterGain,
        (outputFilterTimeConstant - 13900 * T) * outputFilterGain,
        -outputFilterTimeConstant - 10000 * T,
        outputFilterTimeConstant - 10000 * T,
    };
}
} // namespace stompvault::lyrastel
