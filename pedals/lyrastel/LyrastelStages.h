// The six JFET all-pass stages of one channel, per sample, and the exponential they are computed
// with.
//
// Per sample and stage (all in double): the high-pass node voltage t from the stage's resistance
// R (R C with C = 94 nF, bilinear transform with K = sampleRate), the all-pass output 2t - x, and
// the JFET's new resistance t / I(t), which the stage uses at the next sample. The current law
// I(t) has two branches: t > 0 with the gate functions g and h of the block's gate-voltage
// vectors, and t <= 0 with drain and source swapped, the gate functions evaluated in double at
// d = Vg - t.
//
// Speed: the stage-to-stage chain of one sample is only the node voltage and the all-pass output;
// each stage's exponentials feed its own next sample, so they lie off that chain, and the two
// channels are independent. runStages therefore runs two channels side by side in the two lanes of
// a vector, with the resistances of all stages updated after the chain. Each lane does exactly the
// operations of the scalar definition in the scalar order (no fused multiply-add), with
// lyrastel::exp in place of the C library's exp.
#pragma once

#include "LyrastelDesigns.h"

namespace stompvault::lyrastel
{
// One channel's stage state; stage 0 is first in the signal path.
struct StageState
{
    double previousInput[numStages] = {};  // each stage's input at the previous sample
    double previousVds[numStages] = {};    // each stage's node voltage t at the previous sample
    double stageOutput[numStages] = {};    // each stage's all-pass output at the latest sample
    double jfetResistance[numStages] = {}; // ohms, used at the next sample
};

// exp(x) in double, within 1 ulp of the exact value over the whole range (checked against the C
// library's exp in the tests): +inf above 709.78, 0 below -745.13, NaN for NaN. The same result on
// every processor.
double exp(double x);

// Both channels' six stages over a block of n samples, each channel's samples in place. The gate
// voltage Vg and the gate functions g and h of each sample are shared by both channels. When one
// channel is given for both (same samples, same state), both lanes do the same work and the result
// is that channel's alone.
void runStages(StageState& first, StageState& second, float* firstSamples, float* secondSamples, const float* vg,
               const float* g, const float* h, int n, double sampleRate);
} // namespace stompvault::lyrastel
