// The two level panels at the top of the window: a level knob bound to "inlevel" or "outlevel",
// two meter strips (channel 0 and 1) that the editor timer fills with lit-segment counts, and an
// invisible, disabled button over the strips that only carries the meter area's tooltip. The
// panels draw no background; the board shows through. Message thread only.
#pragma once

#include "EditorArtwork.h"
#include "ZWidgets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace stompvault
{
// What tells the input panel from the output panel. The places come from the window's layout
// (EditorLayout.h); knob and strips in window coordinates, which the panel turns into its own by
// its position, the meter area in panel coordinates (it stays put relative to the panel).
struct LevelPanelSettings
{
    const juce::String& parameterID;
    EmbeddedImage knobImage;
    EmbeddedImage meterImages[2]; // channel 0, channel 1
    juce::Rectangle<int> knob;
    juce::Rectangle<int> meterStrips[2]; // channel 0, channel 1; a strip's frame is its size
    juce::Rectangle<int> meterButtonBounds;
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
    // Lit-segment counts of the channel 0 and 1 strips, 0..layout::meterSegments; written by
    // the editor timer.
    int meterSegments[2] = {0, 0};
    LookAndFeel_RotaryKnob knobLook;
    LookandFeel_TransparentButton transparentLook;

private:
    const LevelPanelSettings settings;
};
} // namespace stompvault

// Input level: "inlevel", at the layout's input panel, knob and meters.
class InputPanel : public stompvault::LevelPanel
{
public:
    InputPanel(juce::AudioProcessorValueTreeState& parameters, const stompvault::EditorArtwork& artwork);
};

// Output level: "outlevel", at the layout's output panel, knob and meters.
class OutputPanel : public stompvault::LevelPanel
{
public:
    OutputPanel(juce::AudioProcessorValueTreeState& parameters, const stompvault::EditorArtwork& artwork);
};
