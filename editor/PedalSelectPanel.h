// The narrow strip between the level panels: the bypass button bound to "pbypass" and the info
// button that opens the info overlay 100 ms after a press. Paints nothing itself. Message thread.
#pragma once

#include "EditorArtwork.h"
#include "ZWidgets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class MainPanel;

namespace stompvault
{
// Delay between a press on the info button and the overlay appearing.
constexpr int infoOverlayDelayMs = 100;
} // namespace stompvault

// The delayed opening runs on the panel's own timer: closing the window destroys the panel and so
// cancels a pending opening, with nothing left behind (a free-standing delayed call would outlive
// the window, and the plug-in's unloading, unrun and never freed).
class PedalSelectPanel : public juce::Component, private juce::Timer
{
public:
    // `mainPanel` is the owner and outlives the panel.
    PedalSelectPanel(juce::AudioProcessorValueTreeState& parameters, MainPanel& mainPanel,
                     const stompvault::EditorArtwork& artwork);
    ~PedalSelectPanel() override;

    void resized() override;

    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<ZToggleButton> bypassButton;
    // The info overlay sets it back to off (without notification) when it closes.
    std::unique_ptr<ZToggleButton> infoButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    LookandFeel_toggleButton toggleLook;

private:
    void timerCallback() override;

    MainPanel& mainPanel;
};
