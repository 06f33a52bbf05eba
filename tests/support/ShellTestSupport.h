// Configurations and helpers for driving the shell with recording pedals.
#pragma once

#include "DistortionConfiguration.h"
#include "JuceTestEnvironment.h"
#include "RecordingPedal.h"
#include "ZelvoksAudioProcessor.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace stompvault
{
// Built once, on the first call, and shared by every later caller. The factory makes a
// RecordingPedal with the distortion pedal's knob and switch counts and its scratch size factors,
// so the shell lends it the same buffers it would lend the real pedal.
inline const PluginConfiguration& distortionTestConfiguration()
{
    static const PluginConfiguration configuration = stompvault::makeDistortionConfiguration(
        "TestDistortion", "Test - Distortion",
        []
        {
            const int* factors = DistortionPedal::scratchSizeFactors;
            return std::unique_ptr<PedalProcessor>(
                new RecordingPedal(DistortionPedal::numKnobs, DistortionPedal::numSwitches,
                                   std::vector<int>(factors, factors + DistortionPedal::numScratchBuffers)));
        });
    return configuration;
}

inline const PluginConfiguration& phaserTestConfiguration()
{
    static const PluginConfiguration configuration{
        "TestPhaser",
        "Test - Phaser",
        4,
        {"Speed", "Bias", "Depth", "Ramp", nullptr},
        "Reserve",
        5,
        {4, 4, 4, 4, 4},
        // The pedals only read scratch buffer 1, which carries the modulator's signal.
        [] {
            // Factor 0 for buffer 1 keeps touchScratch from writing that buffer, so the value left
            // there by the other pedal's modulator calls stays visible in the recorded scratch1.
            return std::unique_ptr<PedalProcessor>(new RecordingPedal(4, 0, {4, 0, 4, 4, 4}));
        },
        [] {
            return std::unique_ptr<PedalProcessor>(new RecordingPedal(0, 0, {4, 4, 4, 4, 4}));
        },
        nullptr};
    return configuration;
}

// ASSERT_NE in a void helper returns only from this function on a missing id. The calling test is
// marked failed but keeps running, so it should not rely on the parameter having changed.
inline void setParameter(ZelvoksAudioProcessor& processor, const juce::String& id, float normalisedValue)
{
    auto* parameter = processor.parameters.getParameter(id);
    ASSERT_NE(parameter, nullptr) << id;
    parameter->setValueNotifyingHost(normalisedValue);
}

inline juce::AudioBuffer<float> constantBuffer(int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, value);
    return buffer;
}

// The MIDI buffer is always empty; the shell gets only the audio.
inline void process(ZelvoksAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
}
} // namespace stompvault
