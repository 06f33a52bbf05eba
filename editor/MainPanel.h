// The pedal board: the main panel fills the editor (EditorLayout.h gives the window and every
// panel's place), draws the plug-in's background and owns every other panel. Bottom to top:
// input panel, output panel, pedal-select panel, info overlay (hidden), pedal panel, fade panel
// (hidden). Message thread only.
#pragma once

#include "EditorArtwork.h"
#include "InfoPanel.h"
#include "LevelPanels.h"
#include "PedalPanel.h"
#include "PedalSelectPanel.h"
#include "TooltipLook.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Dims everything behind the info overlay and swallows the clicks that land on it.
class FadePanel : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;
};

namespace stompvault
{
// What the main panel needs from its plug-in besides the parameter tree.
struct MainPanelSettings
{
    const EditorArtwork& artwork;
    juce::String productTitle;
    PedalPanelFactory createPedalPanel; // null: no pedal panel
};
} // namespace stompvault

class MainPanel : public juce::Component
{
public:
    MainPanel(juce::AudioProcessorValueTreeState& parameters, const PedalParameterStrings& parameterStrings,
              const stompvault::MainPanelSettings& settings);
    ~MainPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::AudioProcessorValueTreeState& parameters;
    const PedalParameterStrings& parameterStrings;
    const stompvault::EditorArtwork& artwork;
    const juce::String productTitle;
    std::unique_ptr<FadePanel> fadePanel;
    std::unique_ptr<InfoPanel> infoPanel;
    std::unique_ptr<PedalPanel> pedalPanel;
    std::unique_ptr<InputPanel> inputPanel;
    std::unique_ptr<OutputPanel> outputPanel;
    std::unique_ptr<PedalSelectPanel> pedalSelectPanel;
    LookandFeel_ToolTip tooltipLook;
    // Exists only while tooltips are switched on; the info panel creates and destroys it.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    // The sample rate the platform line shows; set by the editor timer, 0 until its first tick.
    double lastSampleRate = 0.0;
};
