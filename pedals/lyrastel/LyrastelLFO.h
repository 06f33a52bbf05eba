// The phaser's modulator: once per block it turns the four knobs into the gate voltage that drives
// both channels' JFET stages, a triangle whose rate follows "Speed" (gliding to a new setting with a
// time constant set by "Ramp"), whose amplitude follows "Depth" and whose centre follows "Bias",
// smoothed by a first-order low-pass. It writes that voltage into scratch buffer 1, where the
// pedals of the same block read it, and reports its current rate as a knob position for the
// editor's speed lamp.
//
// Contracts: sliders holds the four knobs (Speed, Bias, Depth, Ramp), each in [0, 1]; scratch[1]
// holds at least blockSize (prepare) or numSamples (process) floats. A call with a sample rate that
// is not a positive finite number does nothing. A block for which the increment buffer cannot be had
// (memory ran out at the prepare or for a block longer than any before) leaves the oscillator as it
// was and writes nothing: scratch buffer 1 keeps what it holds, the last gate voltage written or,
// when the shell has grown its buffers since (it zeroes new ones), 0 V; the pedals run at that gate.
// getModulatorReadout may run on another thread than the other calls; it always returns a finite
// value in [0, 1].
#pragma once

#include "LyrastelPedal.h"
#include "PedalProcessor.h"
#include "ZIIRFilter.h"

#include <atomic>
#include <memory>

class LyrastelLFO : public PedalProcessor, public LyrastelPedal
{
public:
    LyrastelLFO();
    ~LyrastelLFO() override;

    int getNumSliders() override { return 0; }
    int getNumButtons() override { return 0; }

    void prepareModulator(double sampleRate, int blockSize, bool highQuality, const bool* buttons, const float* sliders,
                          bool bypassed, float** scratch) override;
    void processModulator(double sampleRate, int numSamples, bool highQuality, const bool* buttons,
                          const float* sliders, bool bypassed, float** scratch) override;
    void getModulatorReadout(double* values, int numValues) override;

    // Loads the ramp filter's taps for the given "Ramp" with the given history (null: cleared).
    static void designRampFilter(ZIIRFilter& filter, double sampleRate, double ramp, const double* delayLine);

    // For tests: the triangle's phase in [0, 1) and the block's mean rate in Hz.
    double getPhase() const { return phase; }
    double getCurrentRateHz() const { return currentRateHz.load(std::memory_order_relaxed); }

private:
    double phase = 0.0;
    std::atomic<double> currentRateHz{0.0};
    float lastRamp = 0.0f;
    bool lastBypassed = false;
    int capacity = 0;
    std::unique_ptr<ZIIRFilter> rampFilter;
    std::unique_ptr<ZIIRFilter> smoothFilter;
    double* increments = nullptr;
};
