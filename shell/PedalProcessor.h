// The interface every pedal model (and the phaser's modulator) implements. It carries no state:
// everything an operation needs comes in as arguments, so a pedal holds no pointer to its shell.
// Beside it, what every pedal shares with the shell: the input limits, the sample rates a pedal can
// work at and the warm-up of its prepare.
#pragma once

#include <algorithm>
#include <cmath>

namespace stompvault
{
// The largest sample magnitude the shell passes on. It holds finite host input at it (a NaN or
// infinity becomes silence), so that at most 1.5 x 8/3 = 4 times this leaves the shell's two level
// stages when a pedal is bypassed, far below the float maximum. Below this level nothing changes.
inline constexpr float pedalInputLimit = 1.0e30f;

// The largest sample magnitude a pedal's input stage passes, about +24 dBFS: every pedal holds what
// reaches it at this level, as a pedal's input clips at its supply. Without it a single damaged
// sample charges the input filters' histories (the coupling high-pass drains over seconds from
// 1e30) and keeps driving the circuit long after it has passed. Below this level nothing changes.
inline constexpr float pedalInputHeadroom = 16.0f;

// A rate a pedal can be designed for and run at: a positive finite number. Any other makes filter
// taps and phase increments infinite or NaN; the shell prepares no pedal at such a rate.
inline bool isUsableSampleRate(double sampleRate)
{
    return std::isfinite(sampleRate) && sampleRate > 0.0;
}

// The silent blocks of blockSize samples a pedal's prepare runs through it once its filters are
// designed, so that it starts from the state its circuit settles to at rest: half a second,
// trunc(sampleRate x 0.5 / blockSize), at least one. None when there is nothing to run: a block size
// below 1 or a rate that is not usable. At most 2^20 samples' worth (one block when a block is
// longer), reached only above 2^21 Hz, far beyond any host's rate: the limit bounds the work of a
// prepare at an absurd rate, whatever the block size.
inline int warmUpBlockCount(double sampleRate, int blockSize)
{
    if (blockSize < 1 || !isUsableSampleRate(sampleRate))
        return 0;
    const double maximumCount = std::max(1, (1 << 20) / blockSize);
    const double count = std::trunc(sampleRate * 0.5 / blockSize);
    return count < 1.0 ? 1 : static_cast<int>(count < maximumCount ? count : maximumCount);
}
} // namespace stompvault

class PedalProcessor
{
public:
    virtual ~PedalProcessor() = default;

    virtual int getNumSliders() = 0;
    virtual int getNumButtons() = 0;
    virtual int getOversamplingFactor(double /*sampleRate*/, bool /*highQuality*/) { return 1; }

    virtual void prepareAudio(double /*sampleRate*/, int /*blockSize*/, bool /*highQuality*/, const bool* /*buttons*/,
                              const float* /*sliders*/, float** /*scratch*/)
    {
    }
    virtual void processAudio(float* /*samples*/, double /*sampleRate*/, int /*numSamples*/, bool /*highQuality*/,
                              const bool* /*buttons*/, const float* /*sliders*/, float** /*scratch*/)
    {
    }

    virtual void prepareModulator(double /*sampleRate*/, int /*blockSize*/, bool /*highQuality*/,
                                  const bool* /*buttons*/, const float* /*sliders*/, bool /*bypassed*/,
                                  float** /*scratch*/)
    {
    }
    virtual void processModulator(double /*sampleRate*/, int /*numSamples*/, bool /*highQuality*/,
                                  const bool* /*buttons*/, const float* /*sliders*/, bool /*bypassed*/,
                                  float** /*scratch*/)
    {
    }
    virtual void getModulatorReadout(double* /*values*/, int /*numValues*/) {}

    // Optional: the blocks of all input channels in one call, channel c through channelPedals[c]
    // (each of this pedal's class), with exactly the results of processAudio called on each in
    // channel order. A pedal whose channels are independent can run them side by side. Returns
    // false, having done nothing, when it has no such path; the shell then calls processAudio on
    // each channel's pedal.
    virtual bool processChannels(PedalProcessor* const* /*channelPedals*/, float* const* /*channels*/,
                                 int /*numChannels*/, double /*sampleRate*/, int /*numSamples*/, bool /*highQuality*/,
                                 const bool* /*buttons*/, const float* /*sliders*/, float** /*scratch*/)
    {
        return false;
    }
};
