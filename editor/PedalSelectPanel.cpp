// The bypass and info buttons between the level panels.
#include "PedalSelectPanel.h"

#include "EditorLayout.h"
#include "MainPanel.h"
#include "ZelvoksAudioProcessor.h"

namespace
{
void setUpToggle(ZToggleButton& button, const stompvault::EmbeddedImage& image, const char* tooltip,
                 juce::LookAndFeel& look)
{
    button.setClickingTogglesState(true);
    button.setTriggeredOnMouseDown(true);
    button.setTooltip(tooltip);
    button.setImage(image);
    button.setLookAndFeel(&look);
}
} // namespace

PedalSelectPanel::PedalSelectPanel(juce::AudioProcessorValueTreeState& parameterTree, MainPanel& owner,
                                   const stompvault::EditorArtwork& artwork)
        : parameters(parameterTree), mainPanel(owner)
{
    bypassButton = std::make_unique<ZToggleButton>();
    setUpToggle(*bypassButton, artwork.bypassButton, "Bypass: switches the pedal off, the levels stay active",
                toggleLook);
    addAndMakeVisible(*bypassButton);

    infoButton = std::make_unique<ZToggleButton>();
    // The overlay opens 100 ms after the press (a second press within that time restarts the
    // wait). Closing the window in between destroys the panel and its timer with it.
    infoButton->onClick = [this] { startTimer(stompvault::infoOverlayDelayMs); };
    setUpToggle(*infoButton, artwork.infoButton, "About and settings", toggleLook);
    addAndMakeVisible(*infoButton);

    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        parameters, bypassParameterID, *bypassButton);
}

PedalSelectPanel::~PedalSelectPanel()
{
    stopTimer();
    bypassButton->setLookAndFeel(nullptr);
    infoButton->setLookAndFeel(nullptr);
}

void PedalSelectPanel::timerCallback()
{
    stopTimer();
    mainPanel.infoPanel->show(true);
}

void PedalSelectPanel::resized()
{
    bypassButton->setBounds(stompvault::layout::bypassButton.translated(-getX(), -getY()));
    infoButton->setBounds(stompvault::layout::infoButton.translated(-getX(), -getY()));
}
