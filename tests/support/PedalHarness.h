// Drives a distortion pedal the way the shell does: the scratch buffers the pedal asks for (sized
// for the prepared block size), its five knobs and its switch. Used by the pedal tests and the
// benchmarks.
#pragma once

#include "DistortionPedal.h"
#include "PedalProcessor.h"
#include "ZKit.h"

#include <algorithm>
#include <vector>

namespace stompvault
{
// The scratch buffers of a distortion pedal for a prepared block size, from the kit's allocator.
struct PedalScratch
{
    explicit PedalScratch(int blockSize)
    {
        for (int i = 0; i < DistortionPedal::numScratchBuffers; ++i)
        {
            const int count = DistortionPedal::scratchSizeFactors[i] * blockSize;
            pointers[i] = ippsMalloc_32f(count);
            ippsZero_32f(pointers[i], count);
        }
    }
    ~PedalScratch()
    {
        for (float* p : pointers)
            ippsFree(p);
    }
    PedalScratch(const PedalScratch&) = delete;
    PedalScratch& operator=(const PedalScratch&) = delete;

    float* pointers[DistortionPedal::numScratchBuffers] = {};
};

struct PedalHarness
{
    PedalHarness(PedalProcessor& pedalToDrive, double rate, int preparedBlockSize)
            : pedal(pedalToDrive), sampleRate(rate), blockSize(preparedBlockSize), scratch(preparedBlockSize)
    {
    }

    PedalHarness(const PedalHarness&) = delete;
    PedalHarness& operator=(const PedalHarness&) = delete;

    void prepare() { pedal.prepareAudio(sampleRate, blockSize, true, buttons, knobs, scratch.pointers); }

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

    void run(std::vector<float>& signal) { run(signal, {blockSize}); }

    PedalProcessor& pedal;
    double sampleRate;
    int blockSize;
    float knobs[DistortionPedal::numKnobs] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    bool buttons[DistortionPedal::numSwitches] = {false};
    PedalScratch scratch;
};
} // namespace stompvault
