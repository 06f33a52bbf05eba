// Loud but finite input, as a damaged stream or a runaway plug-in ahead can bring it: sines far
// above full scale and single huge samples into silence, with what the plug-ins may make of them.
// Shared by the tests that run the plug-ins in this process and those that load the built bundles.
#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace stompvault
{
struct LoudInput
{
    const char* name;
    float sineAmplitude; // 0: silence but for the spike
    float spike;         // the one sample at spikeIndex (0: none)
};

inline const std::vector<LoudInput>& loudInputs()
{
    static const std::vector<LoudInput> inputs{
        {"sine +30 dBFS", 31.62f, 0.0f}, {"sine +60 dBFS", 1000.0f, 0.0f},  {"spike -1e10", 0.0f, -1.0e10f},
        {"spike 1e20", 0.0f, 1.0e20f},   {"spike -3.4e38", 0.0f, -3.4e38f},
    };
    return inputs;
}

constexpr double loudSineFrequency = 1000.0;
constexpr int spikeIndex = 1000;

// What a plug-in at its default levels may put out for any of them. The distortion pedals stay
// below -6 dBFS at their default knobs and near +12 dBFS at full Gain: +18 dBFS. The phaser's
// stages gain up to eight times on loud high notes (a +24 dBFS tone of 8 kHz comes out near
// +40 dBFS); with its input held at its headroom the +60 dBFS sine gives up to about +41 dBFS:
// +50 dBFS. Before, the distortion pedals put out about 1e30 and the phaser 2.6 times the input.
inline float loudOutputBound(const std::string& plugin)
{
    return plugin == "Lyrastel" ? 316.0f : 8.0f;
}

// A spike leaves no more than the circuit's own response to a loud click: below -40 dBFS from 100
// ms after it and below -80 dBFS from 300 ms (before: 1e30 for seconds).
struct SpikeTrace
{
    double afterSeconds;
    float bound;
};
constexpr SpikeTrace spikeTraces[] = {{0.1, 0.01f}, {0.3, 1.0e-4f}};

struct LoudResponse
{
    float peak = 0.0f;             // over the whole output, both channels
    float trace[2] = {0.0f, 0.0f}; // peaks after each of spikeTraces
    bool finite = true;
};

// Runs one second of the input (the same on both channels) through a prepared processor in blocks.
inline LoudResponse renderLoud(juce::AudioProcessor& processor, const LoudInput& input, double sampleRate,
                               int blockSize)
{
    const int total = static_cast<int>(sampleRate);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    LoudResponse response;
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min(blockSize, total - start);
        block.setSize(2, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            const int k = start + i;
            const double sine = std::sin(2.0 * juce::MathConstants<double>::pi * loudSineFrequency * k / sampleRate);
            const float x = static_cast<float>(input.sineAmplitude * sine) + (k == spikeIndex ? input.spike : 0.0f);
            block.setSample(0, i, x);
            block.setSample(1, i, x);
        }
        processor.processBlock(block, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                const float y = std::abs(block.getSample(c, i));
                response.finite = response.finite && std::isfinite(y);
                response.peak = std::max(response.peak, y);
                for (int t = 0; t < 2; ++t)
                    if (start + i >= spikeIndex + static_cast<int>(spikeTraces[t].afterSeconds * sampleRate))
                        response.trace[t] = std::max(response.trace[t], y);
            }
    }
    return response;
}

// The checks every plug-in passes for every loud input.
inline void expectBoundedResponse(const LoudResponse& response, const LoudInput& input, const std::string& plugin)
{
    EXPECT_TRUE(response.finite) << input.name;
    EXPECT_LT(response.peak, loudOutputBound(plugin)) << input.name;
    if (input.spike == 0.0f)
        return;
    for (int t = 0; t < 2; ++t)
        EXPECT_LT(response.trace[t], spikeTraces[t].bound)
            << input.name << ", " << spikeTraces[t].afterSeconds << " s after the spike";
}
} // namespace stompvault
