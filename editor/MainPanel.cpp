// The main panel: background, the panels' arrangement, and the fade panel.
#include "MainPanel.h"

#include "EditorLayout.h"

namespace
{
constexpr juce::uint32 fadeColour = 0x50000000; // black at about 31 % opacity
} // namespace

void FadePanel::paint(juce::Graphics& g)
{
    // The fill covers the whole panel, which resized() stretches over the entire main panel.
    g.fillAll(juce::Colour(fadeColour));
}

MainPanel::MainPanel(juce::AudioProcessorValueTreeState& parameterTree, const PedalParameterStrings& strings,
                     const stompvault::MainPanelSettings& settings)
        : parameters(parameterTree), parameterStrings(strings), artwork(settings.artwork),
          productTitle(settings.productTitle)
{
    // The overlay is built last because its constructor reads artwork, productTitle and
    // lastSampleRate from this panel, all set by then.
    fadePanel = std::make_unique<FadePanel>();
    pedalSelectPanel = std::make_unique<PedalSelectPanel>(parameters, *this, artwork);
    inputPanel = std::make_unique<InputPanel>(parameters, artwork);
    outputPanel = std::make_unique<OutputPanel>(parameters, artwork);
    infoPanel = std::make_unique<InfoPanel>(*this);

    // Children added later lie above earlier ones, which gives the stacking order; the fade panel
    // is added last and stays on top.
    addAndMakeVisible(*inputPanel);
    addAndMakeVisible(*outputPanel);
    addAndMakeVisible(*pedalSelectPanel);

    infoPanel->setVisible(false);
    infoPanel->setAlwaysOnTop(false);
    addChildComponent(*infoPanel);

    // A null factory, or a factory that returns null, leaves the editor without a pedal panel, and
    // every later use checks for that.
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
    // A missing or undecodable background leaves the board unpainted; the panels are drawn
    // regardless.
    if (image.isValid())
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, getWidth(), getHeight());
}

void MainPanel::resized()
{
    namespace layout = stompvault::layout;
    inputPanel->setBounds(layout::inputPanel);
    outputPanel->setBounds(layout::outputPanel);
    pedalSelectPanel->setBounds(layout::pedalSelectPanel);
    if (pedalPanel != nullptr)
        pedalPanel->setBounds(layout::pedalPanel);
    infoPanel->setBounds(layout::infoPanel);
    // The fade panel takes the full local bounds so that, when shown, it dims and blocks every
    // control under the overlay.
    fadePanel->setBounds(getLocalBounds());
}
