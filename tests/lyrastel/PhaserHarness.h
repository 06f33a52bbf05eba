// Drives the phaser's modulator and pedals the way its shell does: five scratch buffers of
// 4 x block size floats, four knobs, no switch.
#pragma once

#include "DspTestSupport.h"
#include "LyrastelLFO.h"
#include "LyrastelProcessor.h"
#include "LyrastelScratch.h"

#include <algorithm>
#include <vector>

namespace stompvault
{
struct PhaserScratch
{
    explicit PhaserScratch(int blockSize)
    {
        for (int i = 0; i < lyrastel::numScratchBuffers; ++i)
        {
            buffers.push_back(std::make_unique<dsptest::KitBuffer>(lyrastel::scratchSizeFactor * blockSize));
            pointers[i] = buffers.back()->data;
        }
    }
    float* gate() const { return pointers[lyrastel::gateBuffer]; }

    std::vector<std::unique_ptr<dsptest::KitBuffer>> buffers;
    float* pointers[lyrastel::numScratchBuffers] = {};
};

// Knob values in the shell's order: Speed, Bias, Depth, Ramp.
struct PhaserKnobs
{
    float values[lyrastel::numKnobs] = {0.5f, 0.5f, 0.5f, 0.5f};
    float& speed() { return values[lyrastel::speedKnob]; }
    float& bias() { return values[lyrastel::biasKnob]; }
    float& depth() { return values[lyrastel::depthKnob]; }
    float& ramp() { return values[lyrastel::rampKnob]; }
};

struct ModulatorHarness
{
    // The scratch buffers may be sized for longer blocks than prepared, as the shell grows them.
    ModulatorHarness(double rate, int preparedBlockSize, int scratchBlockSize = 0)
            : sampleRate(rate), blockSize(preparedBlockSize), scratch(std::max(preparedBlockSize, scratchBlockSize))
    {
    }

    void prepare(bool bypassed = false)
    {
        lfo.prepareModulator(sampleRate, blockSize, true, buttons, knobs.values, bypassed, scratch.pointers);
    }

    // One block; returns its gate voltage.
    std::vector<float> process(int numSamples, bool bypassed = false)
    {
        lfo.processModulator(sampleRate, numSamples, true, buttons, knobs.values, bypassed, scratch.pointers);
        return std::vector<float>(scratch.gate(), scratch.gate() + numSamples);
    }

    // Blocks of the prepared size covering about the given time; returns the last block's rate.
    double run(double seconds, bool bypassed = false)
    {
        const int blocks = static_cast<int>(seconds * sampleRate / blockSize + 0.5);
        for (int b = 0; b < blocks; ++b)
            process(blockSize, bypassed);
        return lfo.getCurrentRateHz();
    }

    double readout()
    {
        double value = -1.0;
        lfo.getModulatorReadout(&value, 1);
        return value;
    }

    LyrastelLFO lfo;
    double sampleRate;
    int blockSize;
    PhaserScratch scratch;
    PhaserKnobs knobs;
    bool buttons[1] = {false};
};
} // namespace stompvault
