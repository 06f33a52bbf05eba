// The input and output level panels.
#include "LevelPanels.h"

#include "ZelvoksAudioProcessor.h"

namespace
{
constexpr int levelKnobSize = 66;
constexpr int levelKnobWindowY = 96;
constexpr int stripWindowY[2] = {54, 63};
} // namespace

LevelPanel::LevelPanel(juce::AudioProcessorValueTreeState& parameterTree, const LevelPanelSettings& panelSettings)
        : parameters(parameterTree), settings(panelSettings)
{
    levelKnob = std::make_unique<ZSlider>();
    levelKnob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    levelKnob->setRange(0.0, 1.0, 0.0);
    levelKnob->setTextBoxStyle(juce::Slider::NoTextBox, false, 90, 0);
    levelKnob->setTooltip(settings.knobTooltip);
    levelKnob->setImage(settings.knobImage);
    levelKnob->setLookAndFeel(&knobLook);
    addAndMakeVisible(*levelKnob);

    levelAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        parameters, settings.parameterID, *levelKnob);

    meterButton.setLookAndFeel(&transparentLook);
    meterButton.setEnabled(false);
    meterButton.setTooltip(settings.meterTooltip);
    addAndMakeVisible(meterButton);
}

LevelPanel::~LevelPanel()
{
    levelKnob->setLookAndFeel(nullptr);
    meterButton.setLookAndFeel(nullptr);
}

void LevelPanel::resized()
{
    levelKnob->setBounds(settings.knobWindowX - getX(), levelKnobWindowY - getY(), levelKnobSize, levelKnobSize);
    meterButton.setBounds(settings.meterButtonBounds);
}

void LevelPanel::paint(juce::Graphics& g)
{
    // Channel 1's strip overlaps the last row of channel 0's and is drawn after it.
    for (int c = 0; c < 2; ++c)
    {
        const juce::Image strip = stompvault::loadEmbeddedImage(settings.meterImages[c]);
        if (!strip.isValid())
            continue;
        const int frame = juce::jlimit(0, maxMeterSegments, meterSegments[c]);
        g.drawImage(strip, settings.stripWindowX - getX(), stripWindowY[c] - getY(), meterStripWidth,
                    meterStripFrameHeight, 0, frame * meterStripFrameHeight, meterStripWidth, meterStripFrameHeight);
    }
}

InputPanel::InputPanel(juce::AudioProcessorValueTreeState& parameterTree, const EditorArtwork& artwork)
        : LevelPanel(parameterTree,
                     {inputLevelParameterID,
                      artwork.inputKnob,
                      {artwork.meterInL, artwork.meterInR},
                      88,
                      60,
                      {30, 20, 138, 26},
                      "Input level",
                      "Input peak level, left and right channel"})
{
}

OutputPanel::OutputPanel(juce::AudioProcessorValueTreeState& parameterTree, const EditorArtwork& artwork)
        : LevelPanel(parameterTree,
                     {outputLevelParameterID,
                      artwork.outputKnob,
                      {artwork.meterOutL, artwork.meterOutR},
                      324,
                      294,
                      {1, 20, 138, 26},
                      "Output level",
                      "Output peak level, left and right channel"})
{
}
