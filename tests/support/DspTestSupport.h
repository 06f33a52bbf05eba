// Helpers for the pedal DSP tests: responses evaluated straight from taps or from analog
// polynomials, a plain per-sample reference filter and a cascade of them, and scratch buffers laid
// out as the shell lends them.
#pragma once

#include "ZKit.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace stompvault::dsptest
{
using cplx = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

// Polynomial c0 + c1 u + c2 u^2 + ... at u.
inline cplx evalPoly(const double* c, int count, cplx u)
{
    cplx sum = 0.0, power = 1.0;
    for (int k = 0; k < count; ++k)
    {
        sum += c[k] * power;
        power *= u;
    }
    return sum;
}

// H(e^jw) of direct-form taps b0..bN, a0..aN at frequency f.
inline cplx directResponse(const double* taps, int order, double f, double rate)
{
    const cplx zInv = std::exp(cplx(0.0, -2.0 * pi * f / rate));
    return evalPoly(taps, order + 1, zInv) / evalPoly(taps + order + 1, order + 1, zInv);
}

// Product of the sections' responses, each b0 b1 b2 a0 a1 a2.
inline cplx cascadeResponse(const double* taps, int sections, double f, double rate)
{
    cplx h = 1.0;
    for (int j = 0; j < sections; ++j)
        h *= directResponse(taps + 6 * j, 2, f, rate);
    return h;
}

inline double dB(cplx h)
{
    return 20.0 * std::log10(std::abs(h));
}

// The analog frequency that the bilinear transform (K = 2 x rate, no prewarping) maps to f.
inline double warpedAnalog(double f, double rate)
{
    return rate * std::tan(pi * f / rate) / pi;
}

// N(s)/D(s) at s = j 2 pi f, coefficients in ascending powers.
inline cplx analogResponse(const std::vector<double>& num, const std::vector<double>& den, double f)
{
    const cplx s(0.0, 2.0 * pi * f);
    return evalPoly(num.data(), static_cast<int>(num.size()), s)
        / evalPoly(den.data(), static_cast<int>(den.size()), s);
}

// Straightforward transposed direct form II on taps divided by a0, in double, one sample at a time.
class ReferenceFilter
{
public:
    ReferenceFilter(const double* taps, int order)
            : b(static_cast<std::size_t>(order) + 1), a(static_cast<std::size_t>(order) + 1),
              d(static_cast<std::size_t>(order) + 1, 0.0)
    {
        const std::size_t n = static_cast<std::size_t>(order);
        for (std::size_t k = 0; k <= n; ++k)
        {
            b[k] = taps[k] / taps[n + 1];
            a[k] = taps[n + 1 + k] / taps[n + 1];
        }
    }
    double step(double x)
    {
        const std::size_t n = b.size() - 1;
        const double y = b[0] * x + d[0];
        for (std::size_t k = 1; k <= n; ++k)
            d[k - 1] = (b[k] * x - a[k] * y) + (k < n ? d[k] : 0.0);
        return y;
    }

private:
    std::vector<double> b, a, d;
};

// Sections in series, double between them, as one stage: `sections` sections of the given order,
// each laid out as ReferenceFilter takes it, one after the other (biquads by default).
class ReferenceCascade
{
public:
    ReferenceCascade(const double* taps, int sections, int order = 2)
    {
        stages.reserve(static_cast<std::size_t>(sections));
        for (int j = 0; j < sections; ++j)
            stages.emplace_back(taps + 2 * (order + 1) * j, order);
    }
    double step(double x)
    {
        for (auto& s : stages)
            x = s.step(x);
        return x;
    }

private:
    std::vector<ReferenceFilter> stages;
};

// Float buffer from the kit's aligned allocator.
struct KitBuffer
{
    explicit KitBuffer(int n) : data(ippsMalloc_32f(n)), size(n)
    {
        for (int i = 0; i < n; ++i)
            data[i] = 0.0f;
    }
    ~KitBuffer() { ippsFree(data); }
    KitBuffer(const KitBuffer&) = delete;
    KitBuffer& operator=(const KitBuffer&) = delete;
    float* data;
    int size;
};

inline std::vector<float> sine(int n, double f, double rate, double amplitude)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float>(amplitude * std::sin(2.0 * pi * f * static_cast<double>(i) / rate));
    return v;
}
} // namespace stompvault::dsptest
