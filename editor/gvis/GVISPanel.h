// The pedal panel of the two distortion plug-ins: five knobs (Gain, Bass, Middle, Treble, Level)
// bound to the knob parameters 0..4, the CabSim switch bound to switch parameter 0, a footswitch
// bound to "pbypass" and a status LED, lit while the pedal is active. Positions are in main-panel
// coordinates; the panel subtracts its own top edge from every y. Message thread only.
#pragma once

#include "EditorArtwork.h"
#include "GVISPedal.h"
#include "PedalPanel.h"
#include "ZWidgets.h"

#include <array>
#include <memory>

namespace stompvault
{
// The distortion panels' own images; each plug-in supplies its set. Sizes and frame counts are
// the layout's (EditorLayout.h).
struct GVISArtwork
{
    EmbeddedImage knobs[GVISPedal::numKnobs]; // Gain, Bass, Middle, Treble, Level
    EmbeddedImage cabSimSwitch;
    EmbeddedImage footswitch;
    EmbeddedImage statusLed; // frames dark, lit
};
} // namespace stompvault

class GVISPanel : public PedalPanel, public GVISPedal
{
public:
    // `parameterStrings` is read only during construction; `artwork` must outlive the panel.
    GVISPanel(juce::AudioProcessorValueTreeState& parameters, const PedalParameterStrings& parameterStrings,
              const stompvault::GVISArtwork& artwork);
    ~GVISPanel() override;

    int getNumSliders() override { return numKnobs; }
    int getNumButtons() override { return numSwitches; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::AudioProcessorValueTreeState& parameters;
    std::array<std::unique_ptr<ZToggleButton>, numSwitches> cabSimButton;
    std::unique_ptr<ZToggleButton> footswitch;
    std::array<std::unique_ptr<ZSlider>, numKnobs> knobs;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobs> knobAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, numSwitches> cabSimAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    LookAndFeel_RotaryKnob knobLook;
    LookandFeel_pushButton pushLook;
    LookandFeel_toggleButton toggleLook;

private:
    const stompvault::EmbeddedImage statusLed;
};
