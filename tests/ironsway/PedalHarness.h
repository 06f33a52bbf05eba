// Drives a pedal the way the shell does: its own scratch buffers (entry 0: 4n floats, entries 1..3:
// 48n floats, n the prepared block size), a knob array of five and one switch.
#pragma once

#include "DspTestSupport.h"
#include "PedalProcessor.h"

#include <algorithm>
#include <vector>

struct PedalHarness
{
    PedalHarness(PedalProcessor& pedalToDrive, double rate, int preparedBlockSize)
        : pedal(pedalToDrive), sampleRate(rate), blockSize(preparedBlockSize), scratch(preparedBlockSize)
    {
    }

    PedalHarness(const PedalHarness&) = delete;
    PedalHarness& operator=(const PedalHarness&) = delete;

    void prepare()
    {
        pedal.prepareAudio(sampleRate, blockSize, true, buttons, knobs, scratch.pointers);
    }

    // One block in place; at most the prepared block size.
    void process(float* samples, int numSamples)
    {
        pedal.processAudio(samples, sampleRate, numSamples, true, buttons, knobs, scratch.pointers);
    }

    // A whole signal, cut into blocks of the given lengths (used cyclically).
    void run(std::vector<float>& signal, const std::vector<int>& blockLengths)
    {
        std::size_t next = 0;
        for (std::size_t start = 0; start < signal.size();)
        {
            const int length = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(blockLengths[next]), signal.size() - start));
            process(signal.data() + start, length);
            start += static_cast<std::size_t>(length);
            next = (next + 1) % blockLengths.size();
        }
    }

    void run(std::vector<float>& signal) { run(signal, { blockSize }); }

    PedalProcessor& pedal;
    double sampleRate;
    int blockSize;
    float knobs[5] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    bool buttons[1] = { false };
    dsptest::PedalScratch scratch;
};
