// A test double for the pedal interface: records every call the shell makes, and touches every
// scratch float the shell promises, so an undersized buffer shows up under AddressSanitizer.
#pragma once

#include "PedalProcessor.h"

#include <memory>
#include <string>
#include <vector>

namespace stompvault
{
struct RecordedProcessCall
{
    std::vector<float> input; // the samples as the pedal received them
    double sampleRate = 0.0;
    int numSamples = 0;
    bool highQuality = false;
    std::vector<float> sliders;
    bool button = false;
    std::vector<float*> scratch; // the buffers lent for this call
    float scratch1 = 0.0f;       // the first float of scratch buffer 1 on entry
};

struct RecordedPrepareCall
{
    double sampleRate = 0.0;
    int blockSize = 0;
    std::vector<float> sliders;
    bool button = false;
    float scratch1 = 0.0f;
};

// What the modulator writes into scratch buffer 1, for the pedals to find there.
constexpr float modulatorRestMark = -1.085f;
constexpr float modulatorBlockMark = 7.0f;

class RecordingPedal : public PedalProcessor
{
public:
    // Every pedal built while a test runs, in construction order.
    static std::vector<RecordingPedal*>& all()
    {
        static std::vector<RecordingPedal*> pedals;
        return pedals;
    }

    // Every call any recording pedal received, in order.
    static std::vector<std::string>& callLog()
    {
        static std::vector<std::string> log;
        return log;
    }

    RecordingPedal(int sliders, int buttons, std::vector<int> scratchFactors, float outputGain = 1.0f)
            : numSliders(sliders), numButtons(buttons), factors(std::move(scratchFactors)), gain(outputGain)
    {
        all().push_back(this);
    }

    ~RecordingPedal() override
    {
        auto& pedals = all();
        for (auto it = pedals.begin(); it != pedals.end(); ++it)
            if (*it == this)
            {
                pedals.erase(it);
                break;
            }
    }

    int getNumSliders() override { return numSliders; }
    int getNumButtons() override { return numButtons; }

    void prepareAudio(double sampleRate, int blockSize, bool, const bool* buttons, const float* sliders,
                      float** scratch) override
    {
        RecordedPrepareCall call;
        call.sampleRate = sampleRate;
        call.blockSize = blockSize;
        call.sliders.assign(sliders, sliders + 5);
        call.button = buttons[0];
        call.scratch1 = scratch[1][0];
        prepares.push_back(call);
        callLog().push_back("prepareAudio");
        touchScratch(scratch, blockSize);
    }

    void processAudio(float* samples, double sampleRate, int numSamples, bool highQuality, const bool* buttons,
                      const float* sliders, float** scratch) override
    {
        RecordedProcessCall call;
        call.input.assign(samples, samples + numSamples);
        call.sampleRate = sampleRate;
        call.numSamples = numSamples;
        call.highQuality = highQuality;
        call.sliders.assign(sliders, sliders + 5);
        call.button = buttons[0];
        call.scratch.assign(scratch, scratch + factors.size());
        call.scratch1 = scratch[1][0];
        processes.push_back(std::move(call));
        callLog().push_back("processAudio");
        touchScratch(scratch, numSamples);
        for (int i = 0; i < numSamples; ++i)
            samples[i] *= gain;
    }

    void prepareModulator(double, int blockSize, bool, const bool*, const float*, bool, float** scratch) override
    {
        callLog().push_back("prepareModulator");
        touchScratch(scratch, blockSize);
        for (int i = 0; i < blockSize; ++i)
            scratch[1][i] = modulatorRestMark;
    }

    void processModulator(double, int numSamples, bool, const bool*, const float*, bool bypassed,
                          float** scratch) override
    {
        modulatorCalls.push_back(bypassed);
        callLog().push_back("processModulator");
        touchScratch(scratch, numSamples);
        for (int i = 0; i < numSamples; ++i)
            scratch[1][i] = modulatorBlockMark;
    }

    std::vector<RecordedPrepareCall> prepares;
    std::vector<RecordedProcessCall> processes;
    std::vector<bool> modulatorCalls;

private:
    void touchScratch(float** scratch, int n)
    {
        for (size_t b = 0; b < factors.size(); ++b)
            for (int i = 0; i < factors[b] * n; ++i)
                scratch[b][i] = 0.0f;
    }

    int numSliders, numButtons;
    std::vector<int> factors;
    float gain;
};
} // namespace stompvault
