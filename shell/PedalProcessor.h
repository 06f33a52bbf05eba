// The interface every pedal model (and the phaser's modulator) implements. It carries no state:
// everything an operation needs comes in as arguments, so a pedal holds no pointer to its shell.
#pragma once

class PedalProcessor
{
public:
    virtual ~PedalProcessor() = default;

    virtual int getNumSliders() = 0;
    virtual int getNumButtons() = 0;
    virtual int getOversamplingFactor(double /*sampleRate*/, bool /*highQuality*/) { return 1; }

    virtual void prepareAudio(double /*sampleRate*/, int /*blockSize*/, bool /*highQuality*/,
                              const bool* /*buttons*/, const float* /*sliders*/, float** /*scratch*/) {}
    virtual void processAudio(float* /*samples*/, double /*sampleRate*/, int /*numSamples*/,
                              bool /*highQuality*/, const bool* /*buttons*/, const float* /*sliders*/,
                              float** /*scratch*/) {}

    virtual void prepareModulator(double /*sampleRate*/, int /*blockSize*/, bool /*highQuality*/,
                                  const bool* /*buttons*/, const float* /*sliders*/, bool /*bypassed*/,
                                  float** /*scratch*/) {}
    virtual void processModulator(double /*sampleRate*/, int /*numSamples*/, bool /*highQuality*/,
                                  const bool* /*buttons*/, const float* /*sliders*/, bool /*bypassed*/,
                                  float** /*scratch*/) {}
    virtual void getModulatorReadout(double* /*values*/, int /*numValues*/) {}
};
