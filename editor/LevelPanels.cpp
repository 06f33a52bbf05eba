// The input and output level panels.
#include "LevelPanels.h"

#include "EditorLayout.h"
#include "ZelvoksAudioProcessor.h"

namespace layout = stompvault::layout;

namespace stompvault
{
LevelPanel::LevelPanel(juce::AudioProcessorValueTreeState& parameterTree, const LevelPanelSettings& panelSettings)
        : parameters(parameterTree), settings(panelSettings)
{
    levelKnob = std::make_unique<ZSlider>();
    levelKnob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    // An interval of 0 makes the knob continuous over 0..1.
    levelKnob->setRange(0.0, 1.0, 0.0);
    // With no text box, only the knob image shows the value.
    levelKnob->setTextBoxStyle(juce::Slider::NoTextBox, false, 90, 0);
    levelKnob->setTooltip(settings.knobTooltip);
    levelKnob->setImage(settings.knobImage);
    levelKnob->setLookAndFeel(&knobLook);
    addAndMakeVisible(*levelKnob);

    // The attachment is made once the knob exists, and it is declared after levelKnob, so it is
    // destroyed before the knob it listens to.
    levelAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        parameters, settings.parameterID, *levelKnob);

    meterButton.setLookAndFeel(&transparentLook);
    // Disabled, the button never toggles or reacts to clicks.
    meterButton.setEnabled(false);
    meterButton.setTooltip(settings.meterTooltip);
    addAndMakeVisible(meterButton);
}

LevelPanel::~LevelPanel()
{
    // The looks are declared after the widgets and are destroyed first, so the widgets drop their
    // pointers to them here.
    levelKnob->setLookAndFeel(nullptr);
    meterButton.setLookAndFeel(nullptr);
}

void LevelPanel::resized()
{
    // The knob's rectangle is in window coordinates; subtracting the panel's position makes it
    // local, e.g. a knob at x 120 in a panel at x 100 lands at x 20.
    levelKnob->setBounds(settings.knob.translated(-getX(), -getY()));
    meterButton.setBounds(settings.meterButtonBounds);
}

void LevelPanel::paint(juce::Graphics& g)
{
    // Channel 1's strip overlaps the last row of channel 0's and is drawn after it.
    for (int c = 0; c < 2; ++c)
    {
        const juce::Image strip = stompvault::loadEmbeddedImage(settings.meterImages[c]);
        // A missing or undecodable strip skips only that channel.
        if (!strip.isValid())
            continue;
        // Counts outside 0..meterSegments are clamped, so -1 shows frame 0; frame n starts n strip
        // heights down, e.g. count 3 with a 10 px strip reads from y 30.
        const int frame = juce::jlimit(0, layout::meterSegments, meterSegments[c]);
        const auto place = settings.meterStrips[c].translated(-getX(), -getY());
        g.drawImage(strip, place.getX(), place.getY(), place.getWidth(), place.getHeight(), 0,
                    frame * place.getHeight(), place.getWidth(), place.getHeight());
    }
}
} // namespace stompvault

InputPanel::InputPanel(juce::AudioProcessorValueTreeState& parameterTree, const stompvault::EditorArtwork& artwork)
        : LevelPanel(parameterTree,
                     {inputLevelParameterID,
                      artwork.inputKnob,
                      {artwork.meterInL, artwork.meterInR},
                      layout::inputKnob,
                      {layout::meterInL, layout::meterInR},
                      layout::inputMeterArea - layout::inputPanel.getPosition(),
                      "Input level",
                      "Input peak level, left and right channel"})
{
}

OutputPanel::OutputPanel(juce::AudioProcessorValueTreeState& parameterTree, const stompvault::EditorArtwork& artwork)
        : LevelPanel(parameterTree,
                     {outputLevelParameterID,
                      artwork.outputKnob,
                      {artwork.meterOutL, artwork.meterOutR},
                      layout::outputKnob,
                      {layout::meterOutL, layout::meterOutR},
                      layout::outputMeterArea - layout::outputPanel.getPosition(),
                      "Output level",
                      "Output peak level, left and right channel"})
{
}
