// The phaser's pedal model for one audio channel: six first-order all-pass stages, each an RC
// high-pass whose resistor is a modelled JFET channel driven by the modulator's gate voltage, the
// sixth stage's output mixed 1:1 with the dry input, then a first-order output filter.
//
// Contracts (beyond PedalProcessor's): the knobs and switches are not read; the gate voltage comes
// from scratch buffer 1, which the modulator fills before the pedals run. processAudio uses scratch
// buffers 2 and 3 (the gate functions) and 4 (the dry input), each of at least numSamples floats;
// prepareAudio runs its warm-up on buffer 0 (blockSize floats). processChannels runs two channels'
// pedals in one call (it declines one channel) and needs 2 x numSamples floats in buffer 4. Samples
// are processed in place, held first at pedalInputHeadroom, and that hold is what makes any finite
// input, up to the float maximum, give finite output and finite stage state: unheld, a sample near
// the float maximum overflows in the dry mix or the output filter, whose history then stays NaN for
// good. (A NaN passes the hold; the shell makes it silence before any pedal sees it.)
#pragma once

#include "LyrastelPedal.h"
#include "LyrastelStages.h"
#include "PedalProcessor.h"
#include "ZIIRFilter.h"

#include <memory>

class LyrastelProcessor : public PedalProcessor, public LyrastelPedal
{
public:
    LyrastelProcessor();
    ~LyrastelProcessor() override;

    int getNumSliders() override { return stompvault::lyrastel::numKnobs; }
    int getNumButtons() override { return 0; }

    void prepareAudio(double sampleRate, int blockSize, bool highQuality, const bool* buttons, const float* sliders,
                      float** scratch) override;
    void processAudio(float* samples, double sampleRate, int numSamples, bool highQuality, const bool* buttons,
                      const float* sliders, float** scratch) override;
    bool processChannels(PedalProcessor* const* channelPedals, float* const* channels, int numChannels,
                         double sampleRate, int numSamples, bool highQuality, const bool* buttons, const float* sliders,
                         float** scratch) override;

    // Computes the output filter's taps for the rate and loads them (cleared history).
    static void designOutputFilter(ZIIRFilter& filter, double sampleRate);

    const stompvault::lyrastel::StageState& getStageState() const { return stages; }

private:
    // Fills scratch buffers 2 and 3 with the gate functions g and h of the block's gate voltage.
    static void computeGateFunctions(int numSamples, float** scratch);

    stompvault::lyrastel::StageState stages;
    std::unique_ptr<ZIIRFilter> outputFilter;
};
