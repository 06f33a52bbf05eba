// The bypass and info buttons between the level panels.
#include "PedalSelectPanel.h"

#include "MainPanel.h"
#include "ZelvoksAudioProcessor.h"

namespace
{
const juce::Rectangle<int> bypassButtonWindowBounds { 204, 67, 72, 46 };
const juce::Rectangle<int> infoButtonWindowBounds { 204, 114, 72, 36 };

void setUpToggle(ZToggleButton& button, const EmbeddedImage& image, const char* tooltip, juce::LookAndFeel& look)
{
    button.setClickingTogglesState(true);
    button.setTriggeredOnMouseDown(true);
    button.setTooltip(tooltip);
    button.setImage(image);
    button.setLookAndFeel(&look);
}
} // namespace

PedalSelectPanel::PedalSelectPanel(juce::AudioProcessorValueTreeState& parameterTree, MainPanel& mainPanel,
                                   const EditorArtwork& artwork)
    : parameters(parameterTree)
{
    bypassButton = std::make_unique<ZToggleButton>();
    setUpToggle(*bypassButton, artwork.bypassButton, "Bypass: switches the pedal off, the levels stay active",
                toggleLook);
    addAndMakeVisible(*bypassButton);

    infoButton = std::make_unique<ZToggleButton>();
    // The overlay opens 100 ms after the press. The window may close in between: the call then
    // finds the main panel gone and does nothing.
    infoButton->onClick = [safeMainPanel = juce::Component::SafePointer<MainPanel>(&mainPanel)]
    {
        juce::Timer::callAfterDelay(infoOverlayDelayMs, [safeMainPanel]
        {
            if (auto* panel = safeMainPanel.getComponent())
                panel->infoPanel->show(true);
        });
    };
    setUpToggle(*infoButton, artwork.infoButton, "About and settings", toggleLook);
    addAndMakeVisible(*infoButton);

    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        parameters, bypassParameterID, *bypassButton);
}

PedalSelectPanel::~PedalSelectPanel()
{
    bypassButton->setLookAndFeel(nullptr);
    infoButton->setLookAndFeel(nullptr);
}

void PedalSelectPanel::resized()
{
    bypassButton->setBounds(bypassButtonWindowBounds.translated(-getX(), -getY()));
    infoButton->setBounds(infoButtonWindowBounds.translated(-getX(), -getY()));
}
