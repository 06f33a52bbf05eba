// A plain per-sample evaluation of the phaser pedal as defined, one channel, written for reading
// rather than speed: the tests hold the optimised pedal against it.
#pragma once

#include "DspTestSupport.h"
#include "LyrastelDesigns.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stompvault::phaserref
{
using ExpFunction = double (*)(double);

inline double libraryExp(double x)
{
    return std::exp(x);
}

inline float limited(float x)
{
    return std::clamp(x, -lyrastel::gateClamp, lyrastel::gateClamp);
}

// The gate functions as float steps, with the C library's float exp.
inline float gateG(float vg)
{
    const float inner = std::exp(limited(vg * -0.9007421f)) + 1.176061f;
    return std::exp(limited(inner * vg * 0.5503997f)) * -0.004448843f;
}

inline float gateH(float vg)
{
    const float inner = std::exp(limited(vg * 1.227908f)) + 0.4717168f;
    return std::exp(limited(inner * vg * -3.358078f)) * -0.137937f + -1.06f;
}

struct Pedal
{
    explicit Pedal(double rate) : sampleRate(rate), output(lyrastel::outputFilterTaps(rate).data(), 1) {}

    double previousInput[6] = {}, previousVds[6] = {}, stageOutput[6] = {};
    double jfetResistance[6] = {600, 600, 600, 600, 600, 600};
    double sampleRate;
    dsptest::ReferenceFilter output;

    // One sample through the six stages (before the dry mix).
    double stages(double x, float vgFloat, float gFloat, float hFloat, ExpFunction exp)
    {
        const double T = 1.0 / sampleRate;
        const double vg = vgFloat, g = gFloat, h = hFloat;
        const double c = 1.0 / 18000.0;
        for (int j = 0; j < 6; ++j)
        {
            const double m = jfetResistance[j] * 9.4e-8;
            const double o = 1.0 / (m + T);
            const double om = o * m;
            double t = (-om * previousInput[j] + om * x) - ((T - m) * o) * previousVds[j];
            if (std::abs(t) < 1e-15)
                t = 1e-5;
            double I;
            if (t > 0)
                I = (exp(t * h) - 1) * g + t * c;
            else
            {
                const double d = vg - t;
                const double e1 = exp(d * 1.227908) + 0.4717168;
                const double hd = -1.06 - exp(e1 * (d * -3.358078)) * 0.137937;
                const double e2 = exp(d * -0.9007421) + 1.176061;
                const double gd = exp(e2 * (d * 0.5503997)) * 0.004448843;
                I = -((-t) * c - (exp(hd * (-t)) - 1) * gd);
            }
            const double resistance = I == 0 ? 1e10 : t / I;
            const double v = (t + t) - x;
            stageOutput[j] = v;
            previousVds[j] = t;
            previousInput[j] = x;
            jfetResistance[j] = resistance;
            x = v;
        }
        return stageOutput[5];
    }

    // One block in place; g and h per sample as given (null: computed with gateG and gateH).
    void process(float* samples, int n, const float* vg, const float* g, const float* h, ExpFunction exp)
    {
        for (int i = 0; i < n; ++i)
        {
            const float gi = g != nullptr ? g[i] : gateG(vg[i]);
            const float hi = h != nullptr ? h[i] : gateH(vg[i]);
            const float wet = static_cast<float>(stages(samples[i], vg[i], gi, hi, exp));
            samples[i] = static_cast<float>(output.step(wet + samples[i]));
        }
    }
};
} // namespace stompvault::phaserref
