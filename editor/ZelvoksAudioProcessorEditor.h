// The plug-in window: a fixed 480 x 672 pedal board. A 100 ms timer moves the processor's peak
// values into the meters, keeps the info overlay's sample-rate line current and, in plug-ins with
// a modulator, passes its read-out to the pedal panel. Message thread only; the only data shared
// with other threads are the four peaks, taken with an atomic exchange, and the processor's
// prepared sample rate, read atomically (no lock anywhere).
#pragma once

#include "MainPanel.h"
#include "ZelvoksAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace stompvault
{
// What a plug-in hands to the shared editor: its images and its pedal panel. Both must outlive
// every editor built on them (plug-ins use static tables and a plain function).
struct EditorConfiguration
{
    const EditorArtwork& artwork;
    PedalPanelFactory createPedalPanel;
};

constexpr int editorTimerIntervalMs = 100;

// Lit meter segments for a peak magnitude: peak x 22 truncated, within 0..24, so full scale
// lights 22 segments and 24 is reached from 24/22 upward. Clamped in floating point before the
// conversion, so infinity and huge peaks give 24; NaN and values <= 0 give 0.
int meterSegmentCount(float peak);
} // namespace stompvault

class ZelvoksAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    ZelvoksAudioProcessorEditor(ZelvoksAudioProcessor& processorToEdit,
                                const stompvault::EditorConfiguration& configuration);
    ~ZelvoksAudioProcessorEditor() override;

    void resized() override;

    // The timer's work, also callable directly (tests, benchmarks).
    void timerCallback() override;

    MainPanel& getMainPanel() { return *mainPanel; }

private:
    ZelvoksAudioProcessor& audioProcessor;
    juce::AudioProcessorValueTreeState& parameters;
    const PedalParameterStrings& parameterStrings;
    // Keeps the images the window draws decoded for as long as it is open.
    stompvault::DecodedImageHold imageHold;
    std::unique_ptr<MainPanel> mainPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZelvoksAudioProcessorEditor)
};
