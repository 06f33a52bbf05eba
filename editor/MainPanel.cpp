// The main panel: background, the panels' arrangement, and the fade panel.
#include "MainPanel.h"

namespace
{
constexpr juce::uint32 fadeColour = 0x50000000; // black at about 31 % opacity
constexpr int infoPanelWidth = 390;
constexpr int infoPanelHeight = 600;
constexpr int pedalPanelTop = 174;
} // namespace

void FadePanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(fadeColour));
}

MainPanel::MainPanel(juce::AudioProcessorValueTreeState& parameterTree, const PedalParameterStrings& strings,
                     const MainPanelSettings& settings)
        : parameters(parameterTree), parameterStrings(strings), artwork(settings.artwork),
          productTitle(settings.productTitle)
{
    fadePanel = std::make_unique<FadePanel>();
    pedalSelectPanel = std::make_unique<PedalSelectPanel>(parameters, *this, artwork);
    inputPanel = std::make_unique<InputPanel>(parameters, artwork);
    outputPanel = std::make_unique<OutputPanel>(parameters, artwork);
    infoPanel = std::make_unique<InfoPanel>(*this);

    addAndMakeVisible(*inputPanel);
    addAndMakeVisible(*outputPanel);
    addAndMakeVisible(*pedalSelectPanel);

    infoPanel->setVisible(false);
    infoPanel->setAlwaysOnTop(false);
    addChildComponent(*infoPanel);

    if (settings.createPedalPanel != nullptr)
        pedalPanel = settings.createPedalPanel(parameters, parameterStrings);
    if (pedalPanel != nullptr)
        addAndMakeVisible(*pedalPanel);

    fadePanel->setVisible(false);
    fadePanel->setAlwaysOnTop(false);
    addChildComponent(*fadePanel);
}

MainPanel::~MainPanel()
{
    if (tooltipWindow != nullptr)
        tooltipWindow->setLookAndFeel(nullptr);
    // The tooltip window goes before the look it uses; the panels go in reverse order of
    // declaration, the pedal-select panel (whose info button the overlay resets) before the
    // overlay.
    tooltipWindow.reset();
    pedalSelectPanel.reset();
    outputPanel.reset();
    inputPanel.reset();
    pedalPanel.reset();
    infoPanel.reset();
    fadePanel.reset();
}

void MainPanel::paint(juce::Graphics& g)
{
    const juce::Image image = stompvault::loadEmbeddedImage(artwork.background);
    if (image.isValid())
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, getWidth(), getHeight());
}

void MainPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    inputPanel->setBounds(24, 30, 168, 132);
    outputPanel->setBounds(w - 192, 30, 168, 132);
    pedalSelectPanel->setBounds(197, 30, w - 394, 132);
    if (pedalPanel != nullptr)
        pedalPanel->setBounds(0, pedalPanelTop, w, h);
    infoPanel->setBounds((w - infoPanelWidth) / 2, (h - infoPanelHeight) / 2, infoPanelWidth, infoPanelHeight);
    fadePanel->setBounds(0, 0, w, h);
}
