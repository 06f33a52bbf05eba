// The phaser's design formulas, pure functions of their arguments: the modulator's rate law and its
// read-out, the taps of its two filters, the gate voltage's triangle, and the taps of the pedal's
// output filter. Also the circuit's constants that the JFET stages are written in.
#pragma once

#include <array>

namespace stompvault::lyrastel
{
// ---- modulator ------------------------------------------------------------------------------------
constexpr double minimumRateHz = 0.0443475923; // "Speed" 0
constexpr double rateSpan = 5.860031692;       // ln of the rate ratio between "Speed" 1 and 0
constexpr double speedExponent = 0.8675;
constexpr double readoutExponent = 1.1527377521613833; // 1 / speedExponent
constexpr float restGateVoltage = -1.085f;             // the gate voltage at rest and the triangle's centre
constexpr double smoothingTime = 0.234;                // twice the gate smoothing's time constant, seconds

// The three presets (SLOW, MEDIUM, FAST PHASE) differ only in "Speed": i / 3 + 1/6 in single
// precision for i = 0, 1, 2; each sets "Bias", "Depth" and "Ramp" to presetOtherKnobs.
constexpr int numPresets = 3;
constexpr float presetSpeed(int preset)
{
    return static_cast<float>(preset) / 3.0f + 1.0f / 6.0f;
}
constexpr float presetOtherKnobs = 0.5f;

// Knob indices in the knob array.
constexpr int speedKnob = 0;
constexpr int biasKnob = 1;
constexpr int depthKnob = 2;
constexpr int rampKnob = 3;
constexpr int numKnobs = 4;

// f(s) = exp(s^0.8675 x 5.860031692) x 0.0443475923 Hz, for a "Speed" value s in [0, 1].
double rateForSpeed(float speed);

// The inverse of the rate law: the "Speed" value in [0, 1] that gives rateHz; 0 at or below the
// slowest rate and for a rate that is not a finite number.
double speedForRate(double rateHz);

// The rate glide 1 / (tau s + 1), tau = 1.5 + 6 ramp^2 seconds, by the bilinear transform with
// K = 2 x sampleRate: taps b0, b1, a0, a1. sampleRate > 0.
std::array<double, 4> rampFilterTaps(double sampleRate, double ramp);

// The gate smoothing, the same form with tau = 0.234 / 2 seconds.
std::array<double, 4> smoothingFilterTaps(double sampleRate);

// The triangle's amplitude A (negative below "Depth" 0.0273: the triangle is inverted) and centre.
double triangleAmplitude(float depth);
double triangleCentre(float bias);

// The triangle at a phase in [0, 1): +A at 0, -A at 0.5, back to +A.
inline double triangle(double phase, double amplitude)
{
    const double fourA = amplitude * 4.0;
    return phase <= 0.5 ? amplitude - fourA * phase : (phase - 0.5) * fourA - amplitude;
}

// ---- JFET stages ----------------------------------------------------------------------------------
constexpr int numStages = 6;
constexpr double stageCapacitance = 9.4e-8;           // farads: m = R x C seconds
constexpr double parallelConductance = 1.0 / 18000.0; // the 18 kOhm resistor across each JFET
constexpr double preparedResistance = 600.0;          // every stage after a prepare
constexpr double openResistance = 1e10;               // when no current flows
constexpr double nodeFloor = 1e-15;                   // node voltages below this in magnitude ...
constexpr double nodeReplacement = 1e-5;              // ... are replaced by this
constexpr float gateClamp = 70.0f;                    // the exp arguments of the float gate functions

// g(V) = -k_g exp(p_g V (exp(q_g V) + r_g)) and h(V) = s_h - k_h exp(p_h V (exp(q_h V) + r_h)):
// the JFET's current law I = (exp(t h) - 1) g + t / 18000 at node voltage t > 0 and gate
// voltage V. Both are negative for every V.
struct GateFunction
{
    double inner;  // q
    double offset; // r
    double outer;  // p
    double scale;  // k
    double shift;  // s
};
constexpr GateFunction gateG{-0.9007421, 1.176061, 0.5503997, 0.004448843, 0.0};
constexpr GateFunction gateH{1.227908, 0.4717168, -3.358078, 0.137937, -1.06};

// ---- output filter ----------------------------------------------------------------------------------
constexpr double outputFilterTimeConstant = 0.036660000000000005;
constexpr double outputFilterGain = 0.475;

// b0, b1, a0, a1: DC gain 0.475 x 13900 / 10000, Nyquist gain 0.475. sampleRate > 0.
std::array<double, 4> outputFilterTaps(double sampleRate);
} // namespace stompvault::lyrastel
