// Ironsway's own circuit filters, judged by their frequency response: each design's taps are
// evaluated on the unit circle here and compared with the figures of the circuit, and with the
// analog prototype evaluated at the bilinear transform's warped frequency (where the two must
// agree to rounding).
#include "IronswayDesigns.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

using namespace stompvault;

using namespace dsptest;

namespace
{

constexpr double baseRates[] = {44100.0, 48000.0, 96000.0};
// Rates the networks run at: 12 x 44.1 kHz, 12 x 48 kHz (also 3 x 192 kHz), 384 kHz unoversampled.
constexpr double oversampledRates[] = {529200.0, 576000.0, 384000.0};

// H(e^jw) of a design's tap array b0..bN, a0..aN.
template <std::size_t Size>
cplx digitalResponse(const std::array<double, Size>& taps, double f, double rate)
{
    static_assert(Size % 2 == 0, "taps hold a numerator and a denominator of the same order");
    return directResponse(taps.data(), static_cast<int>(Size / 2) - 1, f, rate);
}

double degrees(cplx h)
{
    return std::arg(h) * 180.0 / pi;
}

void expectSameResponse(cplx digital, cplx analog, double tolerance, const char* what, double f)
{
    EXPECT_LE(std::abs(digital - analog), tolerance * std::abs(analog))
        << what << " at " << f << " Hz: digital " << digital << ", analog " << analog;
}

// Largest magnitude over [from, to] on a 0.25 Hz grid: returns {frequency, response}.
template <std::size_t Size>
std::pair<double, cplx> findPeak(const std::array<double, Size>& taps, double rate, double from, double to)
{
    std::pair<double, cplx> best{from, digitalResponse(taps, from, rate)};
    for (double f = from; f <= to; f += 0.25)
    {
        const cplx h = digitalResponse(taps, f, rate);
        if (std::abs(h) > std::abs(best.second))
            best = {f, h};
    }
    return best;
}

float taper(float v)
{
    return 1.0868f * v * v * v - 0.5092f * v * v + 0.4224f * v;
}

} // namespace

// ---- input filters ------------------------------------------------------------------------------

TEST(IronswayInputFilter, HighPassFigures)
{
    constexpr double hf = 0.08668116116756587 / 0.04418000031591873;
    for (double rate : baseRates)
    {
        SCOPED_TRACE(rate);
        const auto taps = ironsway::inputFilterTaps(rate);
        EXPECT_NEAR(std::abs(digitalResponse(taps, 0.0, rate)), 0.0, 1e-15);
        EXPECT_NEAR(std::abs(digitalResponse(taps, 10.0, rate)), 1.59, 0.005);
        EXPECT_NEAR(std::abs(digitalResponse(taps, 1000.0, rate)), hf, 0.001);
        EXPECT_NEAR(std::abs(digitalResponse(taps, rate / 2.0, rate)), hf, 1e-9);
        // 3 dB below the top near 7.2 Hz.
        EXPECT_NEAR(std::abs(digitalResponse(taps, 7.2, rate)) / hf, std::sqrt(0.5), 0.003);
    }
}

TEST(IronswayInputFilter, IsBilinearImageOfCouplingNetwork)
{
    // c s / (1 + d s), taps multiplied by -T: the sign cancels in the ratio.
    const double c = 0.08668116116756587 / 2.0;
    const double d = 0.04418000031591873 / 2.0;
    for (double rate : baseRates)
    {
        const auto taps = ironsway::inputFilterTaps(rate);
        for (double f : {1.0, 10.0, 100.0, 1000.0, 15000.0})
        {
            const cplx analog = analogResponse({0.0, c}, {1.0, d}, warpedAnalog(f, rate));
            expectSameResponse(digitalResponse(taps, f, rate), analog, 1e-10, "input filter", f);
        }
    }
}

TEST(IronswayInputFilter2, StatedFigures)
{
    for (double rate : baseRates)
    {
        SCOPED_TRACE(rate);
        const auto taps = ironsway::inputFilter2Taps(rate);
        const double T = 1.0 / rate;

        // DC: the numerator sums to -2g, the denominator to 4h: -2 x 1200 / (4 x 28200).
        const cplx dc = digitalResponse(taps, 0.0, rate);
        EXPECT_NEAR(dc.real(), -2.0 * 1200.0 / (4.0 * 28200.0), 1e-12);
        EXPECT_NEAR(dc.imag(), 0.0, 1e-15);

        // Around 1 kHz it passes, inverted.
        const cplx k1 = digitalResponse(taps, 1000.0, rate);
        EXPECT_NEAR(std::abs(k1), 0.88, 0.01);
        EXPECT_GT(std::abs(degrees(k1)), 170.0);

        // Nyquist: only 2g over the denominator's 4 q2 = 0.0163731456 remains.
        const cplx nyquist = digitalResponse(taps, rate / 2.0, rate);
        EXPECT_NEAR(nyquist.real(), 2.0 * 1200.0 * T * T / 0.0163731456, 1e-12);
        EXPECT_LT(std::abs(nyquist), 1e-4);
    }
}

TEST(IronswayInputFilter2, DenominatorIsBilinearImageOfItsPoles)
{
    // 28200 + 17.12304 s + 0.0010233216 s^2, poles near 295 Hz and 2368 Hz; the numerator is
    // written straight as taps, so the expected response at any frequency is that numerator over
    // T^2 (1 + z^-1)^2 D(s).
    const double poles[] = {28200.0, 17.12304, 0.0010233216};
    for (double rate : baseRates)
    {
        const auto taps = ironsway::inputFilter2Taps(rate);
        const double T = 1.0 / rate;
        const double g = T * T * 1200.0;
        const double u = 2.0 * 15.228 * T;
        for (double f : {10.0, 295.0, 1000.0, 2368.0, 10000.0})
        {
            const cplx zInverse = std::polar(1.0, -2.0 * pi * f / rate);
            const cplx numerator = (g - u) - 2.0 * g * zInverse + (u - g) * zInverse * zInverse;
            const cplx onePlus = 1.0 + zInverse;
            const cplx s(0.0, 2.0 * pi * warpedAnalog(f, rate));
            const cplx denominator = T * T * onePlus * onePlus * evalPoly(poles, 3, s);
            expectSameResponse(digitalResponse(taps, f, rate), numerator / denominator, 1e-9, "input filter 2", f);
        }
    }
    // The poles themselves: the analog denominator has its roots where the circuit puts them.
    const double a = 0.0010233216, b = 17.12304, c = 28200.0;
    const double root = std::sqrt(b * b - 4.0 * a * c);
    EXPECT_NEAR((b - root) / (2.0 * a) / (2.0 * pi), 295.0, 1.0);
    EXPECT_NEAR((b + root) / (2.0 * a) / (2.0 * pi), 2368.0, 1.0);
}

// ---- gain filter --------------------------------------------------------------------------------

struct GainCase
{
    float gain;
    double dcApprox;        // figure of the circuit
    double tenKilohertz48k; // figure at 48 kHz; negative when the circuit gives none
};

void PrintTo(const GainCase& c, std::ostream* os)
{
    *os << "Gain " << c.gain;
}

class IronswayGainFilter : public ::testing::TestWithParam<GainCase>
{
};

TEST_P(IronswayGainFilter, DcAndTenKilohertz)
{
    const GainCase c = GetParam();
    const double R = static_cast<double>(taper(c.gain)) * 50000.0 + 1500.0;
    const double X = R * 1.4592e-7 + 1.4592e-5 + R * 3.96e-7;
    const double Q = R * 3.3e-10 * 1.216e-10 * 100.0 * 1200.0;

    for (double rate : baseRates)
    {
        SCOPED_TRACE(rate);
        const auto taps = ironsway::gainFilterTaps(rate, c.gain);
        EXPECT_NEAR(digitalResponse(taps, 0.0, rate).real(), R / 1200.0, 1e-9 * R);
        EXPECT_NEAR(R / 1200.0, c.dcApprox, 0.05);

        for (double f : {100.0, 1000.0, 10000.0, 0.45 * rate})
        {
            const cplx analog = analogResponse({R, R * 1.216e-8}, {1200.0, X, Q}, warpedAnalog(f, rate));
            expectSameResponse(digitalResponse(taps, f, rate), analog, 1e-9, "gain filter", f);
        }
    }
    if (c.tenKilohertz48k > 0.0)
    {
        EXPECT_NEAR(std::abs(digitalResponse(ironsway::gainFilterTaps(48000.0, c.gain), 10000.0, 48000.0)),
                    c.tenKilohertz48k, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(GainSettings, IronswayGainFilter,
                         ::testing::Values(GainCase{0.0f, 1.25, 1.25}, GainCase{0.5f, 10.4, -1.0},
                                           GainCase{1.0f, 42.9, 21.6}));

TEST(IronswayGainFilterRange, OutOfRangeKnobLandsOnPotentiometerEnds)
{
    const auto atZero = ironsway::gainFilterTaps(48000.0, 0.0f);
    const auto atOne = ironsway::gainFilterTaps(48000.0, 1.0f);
    EXPECT_EQ(ironsway::gainFilterTaps(48000.0, -0.5f), atZero);
    EXPECT_EQ(ironsway::gainFilterTaps(48000.0, -std::numeric_limits<float>::infinity()), atZero);
    EXPECT_EQ(ironsway::gainFilterTaps(48000.0, std::numeric_limits<float>::quiet_NaN()), atZero);
    EXPECT_EQ(ironsway::gainFilterTaps(48000.0, 1.5f), atOne);
    EXPECT_EQ(ironsway::gainFilterTaps(48000.0, std::numeric_limits<float>::infinity()), atOne);
    // 51500 / 1200 at the top, 1500 / 1200 at the bottom.
    EXPECT_NEAR(digitalResponse(atOne, 0.0, 48000.0).real(), 51500.0 / 1200.0, 1e-3);
    EXPECT_NEAR(digitalResponse(atZero, 0.0, 48000.0).real(), 1500.0 / 1200.0, 1e-9);
}

// ---- networks of the clipping core --------------------------------------------------------------

TEST(IronswayNetworkA, InvertingBandPassPeak)
{
    const double R = 18000.0;
    for (double rate : oversampledRates)
    {
        SCOPED_TRACE(rate);
        const auto taps = ironsway::interstageFilterATaps(rate);
        EXPECT_NEAR(std::abs(digitalResponse(taps, 0.0, rate)), 0.0, 1e-12);

        const auto [fPeak, hPeak] = findPeak(taps, rate, 100.0, 2000.0);
        EXPECT_NEAR(fPeak, 306.0, 2.0);
        EXPECT_NEAR(hPeak.real(), -2.58, 0.005);
        EXPECT_NEAR(hPeak.imag(), 0.0, 0.01);
        EXPECT_NEAR(std::abs(digitalResponse(taps, 10000.0, rate)), 0.49, 0.005);

        for (double f : {10.0, 306.0, 1000.0, 10000.0, 40000.0})
        {
            const cplx analog = analogResponse(
                {0.0, -R * 4.7e-7}, {1.0, R * 4.7e-9 + 0.003196, R * 1.5021199999999998e-11}, warpedAnalog(f, rate));
            expectSameResponse(digitalResponse(taps, f, rate), analog, 1e-7, "network A", f);
        }
    }
    // The circuit's own figures at s = j 2 pi f.
    const auto analogA = [R](double f)
    {
        const cplx s(0.0, 2.0 * pi * f);
        return -R * 4.7e-7 * s / ((1.0 + R * 4.7e-9 * s) * (1.0 + 0.003196 * s));
    };
    EXPECT_NEAR(analogA(306.0).real(), -2.58, 0.005);
    EXPECT_NEAR(std::abs(analogA(10000.0)), 0.49, 0.005);
}

TEST(IronswayInterstageLowPass, InvertingCorner)
{
    const double tau = 2.2e-5;
    for (double rate : oversampledRates)
    {
        SCOPED_TRACE(rate);
        const auto taps = ironsway::interstageLowPassTaps(rate);
        EXPECT_NEAR(digitalResponse(taps, 0.0, rate).real(), -1.0, 1e-12);
        EXPECT_NEAR(std::abs(digitalResponse(taps, rate / 2.0, rate)), 0.0, 1e-12);

        // The analog corner, 1 / (2 pi tau) = 7234 Hz, lands where K tan(w/2) = 1/tau.
        const double corner = std::atan(1.0 / (tau * 2.0 * rate)) * rate / pi;
        EXPECT_NEAR(std::abs(digitalResponse(taps, corner, rate)), std::sqrt(0.5), 1e-9);
        EXPECT_NEAR(std::abs(digitalResponse(taps, 7230.0, rate)), std::sqrt(0.5), 0.002);
        EXPECT_NEAR(corner, 7234.0, 20.0);

        for (double f : {100.0, 7234.0, 30000.0})
        {
            const cplx analog = analogResponse({-1.0}, {1.0, tau}, warpedAnalog(f, rate));
            expectSameResponse(digitalResponse(taps, f, rate), analog, 1e-10, "low-pass", f);
        }
    }
}

namespace
{

// Network B's analog coefficients, written out from the circuit's RC products (R = 220 kOhm).
struct NetworkB
{
    static constexpr double R = 220000.0;
    double k1 = R * 2.2e-6;
    double k2 = R * 4.0326e-9 + R * 1.819136e-13;
    double k3 = R * 3.3344762880000003e-16;
    double d1 = 0.01034 + 0.00858 + 0.001833 + R * 2.2e-10 + 8.2688e-8 + R * 1.216e-10;
    double d2 = R * 2.2748e-12 + 1.895322e-5 + R * 1.8875999999999998e-12 + 8.549939200000001e-10 + R * 1.257344e-12
        + 7.0946304e-10 + R * 1.043328e-12 + R * 4.0326e-13 + 1.51567104e-10 + R * 2.228928e-13
        + R * 1.8191359999999998e-17;
    double d3 = R * 4.169708400000001e-15 + 1.5672038553600001e-12 + R * 2.3047115520000003e-15 + R * 1.880986624e-19
        + R * 1.560818688e-19 + R * 3.334476288e-20;
    double d4 = R * 3.4478484817920003e-22;

    // At s = j 2 pi f.
    cplx operator()(double f) const { return analogResponse({0.0, k1, k2, k3}, {1.0, d1, d2, d3, d4}, f); }
};

} // namespace

TEST(IronswayNetworkB, PeakAndTenKilohertz)
{
    const NetworkB analog;
    for (double rate : oversampledRates)
    {
        SCOPED_TRACE(rate);
        const auto taps = ironsway::interstageFilterBTaps(rate);
        EXPECT_NEAR(std::abs(digitalResponse(taps, 0.0, rate)), 0.0, 1e-9);

        const auto [fPeak, hPeak] = findPeak(taps, rate, 100.0, 3000.0);
        EXPECT_NEAR(fPeak, 540.0, 5.0);
        EXPECT_NEAR(std::abs(hPeak), 43.9, 0.05);
        EXPECT_NEAR(std::abs(digitalResponse(taps, 10000.0, rate)), 9.7, 0.05);

        // Phase: +90 degrees at the bottom, through 0 in the 400 Hz region, towards -90 at the top.
        EXPECT_NEAR(degrees(digitalResponse(taps, 0.1, rate)), 90.0, 1.0);
        EXPECT_GT(degrees(digitalResponse(taps, 350.0, rate)), 0.0);
        EXPECT_LT(degrees(digitalResponse(taps, 500.0, rate)), 0.0);
        EXPECT_LT(degrees(digitalResponse(taps, 100000.0, rate)), -70.0);

        for (double f : {10.0, 100.0, 540.0, 3000.0, 10000.0, 100000.0})
            expectSameResponse(digitalResponse(taps, f, rate), analog(warpedAnalog(f, rate)), 1e-6, "network B", f);
    }
    EXPECT_NEAR(std::abs(analog(540.0)), 43.9, 0.05);
    EXPECT_NEAR(std::abs(analog(10000.0)), 9.7, 0.05);
}

// ---- loaders ------------------------------------------------------------------------------------

namespace
{

// Records the taps it is loaded with; a loader that runs the wrong design, or none, shows here.
class RecordingFilter : public ZIIRFilter
{
public:
    explicit RecordingFilter(int numTaps) : count(numTaps) {}

    void setCoefficients(const double* taps) override
    {
        loaded.assign(taps, taps + count);
        ++loads;
    }
    void init(const double*, const double*) override {}
    void process(const double*, double*, int) override {}
    void processInPlace(double*, int) override {}
    void process(const float*, float*, int) override {}
    void processInPlace(float*, int) override {}
    void setDelayLine(const double*) override {}
    void getDelayLine(double*) override {}
    void settle(double) override {}

    int count;
    int loads = 0;
    std::vector<double> loaded;
};

template <std::size_t Size>
std::vector<double> asVector(const std::array<double, Size>& taps)
{
    return {taps.begin(), taps.end()};
}

} // namespace

TEST(IronswayDesignLoaders, LoadTheirOwnDesignOnce)
{
    RecordingFilter gain(6), networkA(6), networkB(10);
    ironsway::designGainFilter(gain, 44100.0, 0.3f);
    ironsway::designInterstageFilterA(networkA, 529200.0);
    ironsway::designInterstageFilterB(networkB, 529200.0);

    EXPECT_EQ(gain.loads, 1);
    EXPECT_EQ(networkA.loads, 1);
    EXPECT_EQ(networkB.loads, 1);
    EXPECT_EQ(gain.loaded, asVector(ironsway::gainFilterTaps(44100.0, 0.3f)));
    EXPECT_EQ(networkA.loaded, asVector(ironsway::interstageFilterATaps(529200.0)));
    EXPECT_EQ(networkB.loaded, asVector(ironsway::interstageFilterBTaps(529200.0)));
}
