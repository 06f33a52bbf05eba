// The JFET stage loop, two channels in the two lanes of a vector, and its exponential.
//
// Every lane does the scalar definition's operations in the scalar order, and the project builds
// with -ffp-contract=off, so the AVX2 build and the baseline build give the same bits, and both
// lanes give what one channel run on its own gives.
#include "LyrastelStages.h"

#include "ZKitClones.h"

#define LYRASTEL_INLINE inline __attribute__((always_inline))

namespace stompvault::lyrastel
{
namespace
{
// Two lanes: the two channels of one stage (the chain). Four lanes: the two channels of two stages
// (the resistance updates); the AVX2 build runs them in one register, the baseline build in two.
typedef double Pair __attribute__((vector_size(16)));
typedef long PairBits __attribute__((vector_size(16))); // what comparing two Pairs gives
typedef double Quad __attribute__((vector_size(32)));
typedef long QuadBits __attribute__((vector_size(32)));

template <typename V>
struct LanesOf;
template <>
struct LanesOf<Pair>
{
    using Bits = PairBits;
    typedef unsigned long long Unsigned __attribute__((vector_size(16)));
};
template <>
struct LanesOf<Quad>
{
    using Bits = QuadBits;
    typedef unsigned long long Unsigned __attribute__((vector_size(32)));
};

template <typename V>
LYRASTEL_INLINE V splat(double v)
{
    return V{} + v;
}

// mask ? a : b, lane by lane.
template <typename V, typename Bits = typename LanesOf<V>::Bits>
LYRASTEL_INLINE V select(Bits mask, V a, V b)
{
    return reinterpret_cast<V>((reinterpret_cast<Bits>(a) & mask) | (reinterpret_cast<Bits>(b) & ~mask));
}

// Every lane of the mask set.
LYRASTEL_INLINE bool allSet(PairBits mask)
{
    return (mask[0] & mask[1]) != 0;
}

LYRASTEL_INLINE bool allSet(QuadBits mask)
{
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
}

// exp(x) = 2^n exp(r), n = round(x / ln 2), r = x - n ln 2 in about [-ln2/2, ln2/2]; ln 2 in two
// parts, the first with enough trailing zero bits that n x ln2High is exact. exp(r) = 1 + (r + r^2
// q(r)) with q the Taylor series from 1/2! to 1/13! (truncation error below 5e-18 on that range),
// evaluated in Estrin's scheme for a short dependency chain. 2^n is applied in two halves so that
// results near the ends of the range (overflow to infinity, gradual underflow) come out right.
template <typename V>
LYRASTEL_INLINE V expOf(V x)
{
    using Bits = typename LanesOf<V>::Bits;
    using Unsigned = typename LanesOf<V>::Unsigned;
    constexpr double upper = 710.0;  // exp overflows above 709.78
    constexpr double lower = -746.0; // and underflows to 0 below -745.13
    constexpr double log2e = 1.4426950408889634;
    constexpr double ln2High = 6.93147180369123816490e-01;
    constexpr double ln2Low = 1.90821492927058770002e-10;
    constexpr double shifter = 6755399441055744.0; // 1.5 x 2^52: adding it rounds to an integer

    // The limits as a < b ? a : b, the form of the processor's min and max instructions, with the
    // limit first: a comparison with NaN is false, so a NaN passes and stays NaN to the end.
    const V upperLimit = splat<V>(upper), lowerLimit = splat<V>(lower);
    x = upperLimit < x ? upperLimit : x;
    x = x < lowerLimit ? lowerLimit : x;

    const V k = x * log2e + shifter;
    const V n = k - shifter;
    const Bits ni = reinterpret_cast<Bits>(k) - reinterpret_cast<Bits>(splat<V>(shifter));
    const V r = (x - n * ln2High) - n * ln2Low;

    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V r8 = r4 * r4;
    const V p0 = 1.0 / 2.0 + r * (1.0 / 6.0);
    const V p1 = 1.0 / 24.0 + r * (1.0 / 120.0);
    const V p2 = 1.0 / 720.0 + r * (1.0 / 5040.0);
    const V p3 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
    const V p4 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0);
    const V p5 = 1.0 / 479001600.0 + r * (1.0 / 6227020800.0);
    const V q0 = p0 + p1 * r2;
    const V q1 = p2 + p3 * r2;
    const V q2 = p4 + p5 * r2;
    const V q = (q0 + q1 * r4) + q2 * r8;
    const V expR = 1.0 + (r + r2 * q);

    // n lies in [-1076, 1025]; offset to be positive, so that a logical shift halves it.
    const Bits biased = ni + 2048;
    const Bits half = reinterpret_cast<Bits>(reinterpret_cast<Unsigned>(biased) >> 1) - 1024;
    const Bits rest = ni - half;
    const V scale1 = reinterpret_cast<V>((half + 1023) << 52);
    const V scale2 = reinterpret_cast<V>((rest + 1023) << 52);
    return (expR * scale1) * scale2;
}

// The JFET's current at node voltage t (after the guard) with gate voltage vg and the float gate
// functions g and h of the positive branch.
template <typename V>
LYRASTEL_INLINE V jfetCurrent(V t, V vg, V g, V h)
{
    const V positive = (expOf(t * h) - 1.0) * g + t * parallelConductance;
    const auto isPositive = t > 0.0;
    if (allSet(isPositive))
        return positive;

    // Drain and source change roles: the gate voltage is taken against the other terminal, the
    // gate functions evaluated in double without limits. hd is h(d), gd is -g(d).
    const V d = vg - t;
    const V e1 = expOf(d * gateH.inner) + gateH.offset;
    const V hd = gateH.shift - expOf(e1 * (d * gateH.outer)) * gateH.scale;
    const V e2 = expOf(d * gateG.inner) + gateG.offset;
    const V gd = expOf(e2 * (d * gateG.outer)) * gateG.scale;
    const V minusT = -t;
    const V negative = -(minusT * parallelConductance - (expOf(hd * minusT) - 1.0) * gd);
    return select(isPositive, positive, negative);
}

// What a stage's next sample needs of its resistance R, its input x and its node voltage t:
// t' = (-om x + om x') - ((T - m) o) t with m = R C, o = 1 / (m + T), om = o m. The terms that do
// not depend on the next input x' are formed here, off the chain from stage to stage.
template <typename V>
struct StageCoefficients
{
    V om;          // o m
    V inputTerm;   // -om x
    V historyTerm; // ((T - m) o) t
};

template <typename V>
LYRASTEL_INLINE StageCoefficients<V> coefficientsFor(V resistance, V input, V node, double T)
{
    const V m = resistance * stageCapacitance;
    const V o = 1.0 / (m + T);
    const V om = o * m;
    return {om, -om * input, ((T - m) * o) * node};
}

LYRASTEL_INLINE Quad join(Pair low, Pair high)
{
    return Quad{low[0], low[1], high[0], high[1]};
}

LYRASTEL_INLINE Pair lowHalf(Quad q)
{
    return Pair{q[0], q[1]};
}

LYRASTEL_INLINE Pair highHalf(Quad q)
{
    return Pair{q[2], q[3]};
}

constexpr int numStagePairs = numStages / 2;

ZKIT_CLONES void stageKernel(StageState& first, StageState& second, float* firstSamples, float* secondSamples,
                             const float* vg, const float* g, const float* h, int n, double T)
{
    // Lane 2 s + c of stage pair p is stage 2 p + s of channel c.
    Quad resistance[numStagePairs];
    Pair input[numStages], node[numStages];
    StageCoefficients<Pair> next[numStages];
    for (int j = 0; j < numStages; ++j)
    {
        input[j] = Pair{first.previousInput[j], second.previousInput[j]};
        node[j] = Pair{first.previousVds[j], second.previousVds[j]};
        next[j] = coefficientsFor(Pair{first.jfetResistance[j], second.jfetResistance[j]}, input[j], node[j], T);
    }
    for (int p = 0; p < numStagePairs; ++p)
        resistance[p] = Quad{first.jfetResistance[2 * p], second.jfetResistance[2 * p], first.jfetResistance[2 * p + 1],
                             second.jfetResistance[2 * p + 1]};

    Pair x = {};
    for (int i = 0; i < n; ++i)
    {
        // The chain: each stage's node voltage and all-pass output.
        x = Pair{static_cast<double>(firstSamples[i]), static_cast<double>(secondSamples[i])};
        for (int j = 0; j < numStages; ++j)
        {
            Pair t = (next[j].inputTerm + next[j].om * x) - next[j].historyTerm;
            const PairBits magnitude = reinterpret_cast<PairBits>(t) & 0x7fffffffffffffffL;
            t = select(reinterpret_cast<Pair>(magnitude) < nodeFloor, splat<Pair>(nodeReplacement), t);
            input[j] = x;
            node[j] = t;
            x = (t + t) - x;
        }
        firstSamples[i] = static_cast<float>(x[0]);
        secondSamples[i] = static_cast<float>(x[1]);

        // Off the chain: each stage's resistance for the next sample, two stages at a time.
        const Quad gate = splat<Quad>(static_cast<double>(vg[i]));
        const Quad gFunction = splat<Quad>(static_cast<double>(g[i]));
        const Quad hFunction = splat<Quad>(static_cast<double>(h[i]));
        for (int p = 0; p < numStagePairs; ++p)
        {
            const Quad t = join(node[2 * p], node[2 * p + 1]);
            const Quad current = jfetCurrent(t, gate, gFunction, hFunction);
            resistance[p] = select(current == 0.0, splat<Quad>(openResistance), t / current);
            const auto c = coefficientsFor(resistance[p], join(input[2 * p], input[2 * p + 1]), t, T);
            next[2 * p] = {lowHalf(c.om), lowHalf(c.inputTerm), lowHalf(c.historyTerm)};
            next[2 * p + 1] = {highHalf(c.om), highHalf(c.inputTerm), highHalf(c.historyTerm)};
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
            state.jfetResistance[j] = resistance[j / 2][2 * (j % 2) + lane];
        }
    }
}
} // namespace

double exp(double x)
{
    return expOf(splat<Pair>(x))[0];
}

void runStages(StageState& first, StageState& second, float* firstSamples, float* secondSamples, const float* vg,
               const float* g, const float* h, int n, double sampleRate)
{
    stageKernel(first, second, firstSamples, secondSamples, vg, g, h, n, 1.0 / sampleRate);
}
} // namespace stompvault::lyrastel
