// What makes one plug-in of the family different from the others, fixed at compile time per
// plug-in: product strings, the pedal model and its knob/switch names, the scratch-buffer layout
// the model needs, and (for the phaser) the modulator. The shell itself is compiled once.
#pragma once

#include "PedalProcessor.h"

#include <memory>

namespace juce
{
class AudioProcessorEditor;
} // namespace juce
class ZelvoksAudioProcessor;

namespace stompvault
{
constexpr int maxSliderEntries = 5;
constexpr int maxButtonEntries = 1;
constexpr int maxScratchBuffers = 5;

struct PluginConfiguration
{
    const char* productName;  // getName() and the VST3 class name
    const char* productTitle; // the title the info panel shows

    int numSliderEntries; // knob entries of the parameter strings (5, phaser 4)
    const char* sliderNames[maxSliderEntries];
    const char* buttonName; // the one switch name ("Reserve" when unused)

    int numScratchBuffers;                     // 4, phaser 5
    int scratchSizeFactors[maxScratchBuffers]; // each buffer holds factor x block size floats

    std::unique_ptr<PedalProcessor> (*createPedal)();
    std::unique_ptr<PedalProcessor> (*createModulator)(); // null: the plug-in has no modulator

    // Builds the plug-in's editor; null while a plug-in has none.
    juce::AudioProcessorEditor* (*createEditor)(ZelvoksAudioProcessor&);
};

// `configuration` with its window. The window and its images are linked into the plug-in target
// only, so the plug-in's entry file adds the editor to the configuration its pedal library defines.
constexpr PluginConfiguration withEditor(PluginConfiguration configuration,
                                         juce::AudioProcessorEditor* (*createEditor)(ZelvoksAudioProcessor&) )
{
    configuration.createEditor = createEditor;
    return configuration;
}
} // namespace stompvault
