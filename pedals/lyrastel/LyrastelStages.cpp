// The JFET stage loop, two channels in the two lanes of a vector, and its exponential.
//
// Every lane does the scalar definition's operations in the scalar order, and the project builds
// with -ffp-contract=off, so the AVX2 build and the baseline build give the same bits, and both
// lanes give what one channel run on its own gives.
#include "LyrastelStages.h"

#include "ZKitClones.h"

#define LYRASTEL_INLINE inline __attribute__((always_inline))

namespace lyrastel
{
namespace
{
typedef double Pair __attribute__((vector_size(16)));
typedef long long PairBits __attribute__((vector_size(16)));
typedef unsigned long long PairUnsigned __attribute__((vector_size(16)));

LYRASTEL_INLINE Pair splat(double v)
{
    return Pair { v, v };
}

// mask ? a : b, lane by lane.
LYRASTEL_INLINE Pair select(PairBits mask, Pair a, Pair b)
{
    return reinterpret_cast<Pair>((reinterpret_cast<PairBits>(a) & mask) | (reinterpret_cast<PairBits>(b) & ~mask));
}

// exp(x) = 2^n exp(r), n = round(x / ln 2), r = x - n ln 2 in about [-ln2/2, ln2/2]; ln 2 in two
// parts, the first with enough trailing zero bits that n x ln2High is exact. exp(r) = 1 + (r + r^2
// q(r)) with q the Taylor series from 1/2! to 1/13! (truncation error below 5e-18 on that range),
// evaluated in Estrin's scheme for a short dependency chain. 2^n is applied in two halves so that
// results near the ends of the range (overflow to infinity, gradual underflow) come out right.
LYRASTEL_INLINE Pair expPair(Pair x)
{
    constexpr double upper = 710.0;  // exp overflows above 709.78
    constexpr double lower = -746.0; // and underflows to 0 below -745.13
    constexpr double log2e = 1.4426950408889634;
    constexpr double ln2High = 6.93147180369123816490e-01;
    constexpr double ln2Low = 1.90821492927058770002e-10;
    constexpr double shifter = 6755399441055744.0; // 1.5 x 2^52: adding it rounds to an integer

    // Comparisons with NaN are false: a NaN passes the limits and stays NaN to the end.
    x = select(x > upper, splat(upper), x);
    x = select(x < lower, splat(lower), x);

    const Pair k = x * log2e + shifter;
    const Pair n = k - shifter;
    const PairBits ni = reinterpret_cast<PairBits>(k) - reinterpret_cast<PairBits>(splat(shifter));
    const Pair r = (x - n * ln2High) - n * ln2Low;

    const Pair r2 = r * r;
    const Pair r4 = r2 * r2;
    const Pair r8 = r4 * r4;
    const Pair p0 = 1.0 / 2.0 + r * (1.0 / 6.0);
    const Pair p1 = 1.0 / 24.0 + r * (1.0 / 120.0);
    const Pair p2 = 1.0 / 720.0 + r * (1.0 / 5040.0);
    const Pair p3 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
    const Pair p4 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0);
    const Pair p5 = 1.0 / 479001600.0 + r * (1.0 / 6227020800.0);
    const Pair q0 = p0 + p1 * r2;
    const Pair q1 = p2 + p3 * r2;
    const Pair q2 = p4 + p5 * r2;
    const Pair q = (q0 + q1 * r4) + q2 * r8;
    const Pair expR = 1.0 + (r + r2 * q);

    // n lies in [-1076, 1025]; offset to be positive, so that a logical shift halves it.
    const PairBits biased = ni + 2048;
    const PairBits half = reinterpret_cast<PairBits>(reinterpret_cast<PairUnsigned>(biased) >> 1) - 1024;
    const PairBits rest = ni - half;
    const Pair scale1 = reinterpret_cast<Pair>((half + 1023) << 52);
    const Pair scale2 = reinterpret_cast<Pair>((rest + 1023) << 52);
    return (expR * scale1) * scale2;
}

// The JFET's current at node voltage t (after the guard) with gate voltage vg and the float gate
// functions g and h of the positive branch.
LYRASTEL_INLINE Pair jfetCurrent(Pair t, Pair vg, Pair g, Pair h)
{
    const Pair positive = (expPair(t * h) - 1.0) * g + t * parallelConductance;
    const PairBits isPositive = t > 0.0;
    if ((isPositive[0] & isPositive[1]) != 0)
        return positive;

    // Drain and source change roles: the gate voltage is taken against the other terminal, the
    // gate functions evaluated in double without limits. hd is h(d), gd is -g(d).
    const Pair d = vg - t;
    const Pair e1 = expPair(d * gateH.inner) + gateH.offset;
    const Pair hd = gateH.shift - expPair(e1 * (d * gateH.outer)) * gateH.scale;
    const Pair e2 = expPair(d * gateG.inner) + gateG.offset;
    const Pair gd = expPair(e2 * (d * gateG.outer)) * gateG.scale;
    const Pair minusT = -t;
    const Pair negative = -(minusT * parallelConductance - (expPair(hd * minusT) - 1.0) * gd);
    return select(isPositive, positive, negative);
}

// What a stage's next sample needs of its resistance R, its input x and its node voltage t:
// t' = (-om x + om x') - ((T - m) o) t with m = R C, o = 1 / (m + T), om = o m. The terms that do
// not depend on the next input x' are formed here, off the chain from stage to stage.
struct StageCoefficients
{
    Pair om;          // o m
    Pair inputTerm;   // -om x
    Pair historyTerm; // ((T - m) o) t
};

LYRASTEL_INLINE StageCoefficients coefficientsFor(Pair resistance, Pair input, Pair node, double T)
{
    const Pair m = resistance * stageCapacitance;
    const Pair o = 1.0 / (m + T);
    const Pair om = o * m;
    return { om, -om * input, ((T - m) * o) * node };
}

ZKIT_CLONES void stageKernel(StageState& first, StageState& second, float* firstSamples, float* secondSamples,
                                 const float* vg, const float* g, const float* h, int n, double T)
{
    Pair resistance[numStages], input[numStages], node[numStages];
    StageCoefficients next[numStages];
    for (int j = 0; j < numStages; ++j)
    {
        resistance[j] = Pair { first.jfetResistance[j], second.jfetResistance[j] };
        input[j] = Pair { first.previousInput[j], second.previousInput[j] };
        node[j] = Pair { first.previousVds[j], second.previousVds[j] };
        next[j] = coefficientsFor(resistance[j], input[j], node[j], T);
    }

    Pair x = {};
    for (int i = 0; i < n; ++i)
    {
        // The chain: each stage's node voltage and all-pass output.
        x = Pair { static_cast<double>(firstSamples[i]), static_cast<double>(secondSamples[i]) };
        for (int j = 0; j < numStages; ++j)
        {
            Pair t = (next[j].inputTerm + next[j].om * x) - next[j].historyTerm;
            const PairBits magnitude = reinterpret_cast<PairBits>(t) & 0x7fffffffffffffffLL;
            t = select(reinterpret_cast<Pair>(magnitude) < nodeFloor, splat(nodeReplacement), t);
            input[j] = x;
            node[j] = t;
            x = (t + t) - x;
        }
        firstSamples[i] = static_cast<float>(x[0]);
        secondSamples[i] = static_cast<float>(x[1]);

        // Off the chain: each stage's resistance for the next sample.
        const Pair gate = splat(static_cast<double>(vg[i]));
        const Pair gFunction = splat(static_cast<double>(g[i]));
        const Pair hFunction = splat(static_cast<double>(h[i]));
        for (int j = 0; j < numStages; ++j)
        {
            const Pair current = jfetCurrent(node[j], gate, gFunction, hFunction);
            resistance[j] = select(current == 0.0, splat(openResistance), node[j] / current);
            next[j] = coefficientsFor(resistance[j], input[j], node[j], T);
        }
    }

    if (n < 1)
        return;
    for (int j = 0; j < numStages; ++j)
    {
        const Pair output = j + 1 < numStages ? input[j + 1] : x;
        for (int lane = 0; lane < 2; ++lane)
        {
            StageState& state = lane == 0 ? first : second;
            state.previousInput[j] = input[j][lane];
            state.previousVds[j] = node[j][lane];
            state.stageOutput[j] = output[lane];
            state.jfetResistance[j] = resistance[j][lane];
        }
    }
}
} // namespace

double exp(double x)
{
    return expPair(splat(x))[0];
}

void runStages(StageState& first, StageState& second, float* firstSamples, float* secondSamples, const float* vg,
               const float* g, const float* h, int n, double sampleRate)
{
    stageKernel(first, second, firstSamples, secondSamples, vg, g, h, n, 1.0 / sampleRate);
}
} // namespace lyrastel
