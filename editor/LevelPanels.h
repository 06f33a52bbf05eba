// The two level panels at the top of the window: a level knob bound to "inlevel" or "outlevel",
// two meter strips (channel 0 and 1) that the editor timer fills with lit-segment counts, and an
// invisible, disabled button over the strips that only carries the meter area's tooltip. The
// panels draw no background; the board shows through. Message thread only.
#pragma once

#include "EditorArtwork.h"
#include "ZWidgets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Meter strips: 25 frames of 126 x 10; frame k lights k of the 24 segments.
constexpr int meterStripWidth = 126;
constexpr int meterStripFrameHeight = 10;
constexpr int maxMeterSegments = 24;

// What tells the input panel from the output panel. Window coordinates are those of the
// 480 x 672 editor.
struct LevelPanelSettings
{
    const juce::String& parameterID;
    EmbeddedImage knobImage;
    EmbeddedImage meterImages[2];           // channel 0, channel 1
    int knobWindowX;                        // knob at (knobWindowX, 96), 66 x 66
    int stripWindowX;                       // strips at (stripWindowX, 54) and (stripWindowX, 63)
    juce::Rectangle<int> meterButtonBounds; // panel coordinates
    const char* knobTooltip;
    const char* meterTooltip;
};

class LevelPanel : public juce::Component
{
public:
    LevelPanel(juce::AudioProcessorValueTreeState& parameters, const LevelPanelSettings& settings);
    ~LevelPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<ZSlider> levelKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> levelAttachment;
    juce::ToggleButton meterButton;
    // Lit-segment counts of the channel 0 and 1 strips, 0..24; written by the editor timer.
    int meterSegments[2] = {0, 0};
    LookAndFeel_RotaryKnob knobLook;
    LookandFeel_TransparentButton transparentLook;

private:
    const LevelPanelSettings settings;
};

// Input level: "inlevel", panel at (24, 30), strips 36 pixels from its left edge.
class InputPanel : public LevelPanel
{
public:
    InputPanel(juce::AudioProcessorValueTreeState& parameters, const EditorArtwork& artwork);
};

// Output level: "outlevel", panel at (288, 30), strips 6 pixels from its left edge.
class OutputPanel : public LevelPanel
{
public:
    OutputPanel(juce::AudioProcessorValueTreeState& parameters, const EditorArtwork& artwork);
};
