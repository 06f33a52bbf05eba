// The phaser's pedal panel.
#include "LyrastelPanel.h"

#include "EditorLayout.h"

#include <cmath>
#include <iterator>

using namespace stompvault;

namespace
{
// The constructor and resized index these layout arrays with every knob and preset index, so their
// lengths must equal those counts.
static_assert(std::size(layout::phaserSliders) == lyrastel::numKnobs, "the layout places every slider");
static_assert(std::size(layout::presetSwitches) == lyrastel::numPresets, "the layout places every footswitch");

// Five nines: the displays' factor that keeps read-out 1 on the last frame.
constexpr float displayFrameScale = 0.99999f;

const juce::String sliderTooltips[lyrastel::numKnobs] = {
    "Adjust phaser speed", "Adjust phaser bias", "Adjust phaser depth",
    "Adjust ramp time - Set how quickly the phaser speed responds to changes"};
const juce::String presetTooltips[lyrastel::numPresets] = {
    "Select the 'SLOW PHASE' preset", "Select the 'MEDIUM PHASE' preset", "Select the 'FAST PHASE' preset"};

// Draws frame `frame` of a strip whose frames have the size of `destination`, one to one.
void drawDisplayFrame(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> destination, int frame)
{
    if (!image.isValid())
        return;
    g.drawImage(image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), 0,
                frame * destination.getHeight(), destination.getWidth(), destination.getHeight(), false);
}
} // namespace

namespace stompvault::lyrastel
{
// Bypass outranks any speed match. Otherwise the first preset whose speed lies within
// presetTolerance of the given speed gives preset + 1, and a speed near no preset gives
// customSpeedState.
int presetState(float speed, bool bypassed)
{
    if (bypassed)
        return bypassedState;
    for (int preset = 0; preset < numPresets; ++preset)
        if (std::abs(speed - presetSpeed(preset)) <= presetTolerance)
            return preset + 1;
    return customSpeedState;
}

float displayedReadout(double readout)
{
    // NaN and infinities read as 0 rather than being clamped, so +inf gives 0, not 1; finite
    // values are clamped, so 1.3 gives 1.
    if (!std::isfinite(readout))
        return 0.0f;
    return static_cast<float>(juce::jlimit(0.0, 1.0, readout));
}

int speedLampFrame(int state, float readout, int positions)
{
    if (state < 1)
        return 0;
    // Frame 0 is reserved for states below 1, and readouts fill frames 1 to positions. With
    // positions 20, readout 1 gives 1 + int(19.9998) = 20 and readout 0.5 gives 1 + int(9.9999) =
    // 10; the five nines keep readout 1 from reaching frame 21.
    return 1 + static_cast<int>(displayedReadout(readout) * displayFrameScale * static_cast<float>(positions));
}

int presetIndicatorFrame(int state, float readout)
{
    // Bypass and preset states are used as frame numbers as they stand. The custom state spreads
    // over numPresets frames from customSpeedState by readout: with 3 presets, readout 0.5 adds
    // int(1.49998) = 1 and readout 1 adds 2.
    if (state < customSpeedState)
        return state;
    return customSpeedState
        + static_cast<int>(displayedReadout(readout) * displayFrameScale * static_cast<float>(numPresets));
}
} // namespace stompvault::lyrastel

void stompvault::setParameterWithGesture(juce::AudioProcessorValueTreeState& parameters,
                                         const juce::String& parameterID, float value)
{
    // An unknown ID changes nothing. Otherwise the value is clamped to [0, 1] and sent inside its
    // own begin/end gesture, so each call reaches the host as one complete edit.
    auto* parameter = parameters.getParameter(parameterID);
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(value > 1.0f ? 1.0f : value < 0.0f ? 0.0f : value);
    parameter->endChangeGesture();
}

LyrastelPanel::LyrastelPanel(juce::AudioProcessorValueTreeState& parameterTree,
                             const PedalParameterStrings& parameterStrings, const LyrastelArtwork& artwork)
        : parameters(parameterTree), sliderIDs(parameterStrings.sliderIDs), speedLamp(artwork.speedLamp),
          presetIndicator(artwork.presetIndicator)
{
    for (int i = 0; i < lyrastel::numPresets; ++i)
    {
        auto& button = presetButtons[static_cast<size_t>(i)];
        button = std::make_unique<ZToggleButton>();
        // A momentary switch: its toggle state stays off, and it acts on a completed click
        // (released over it), not on the press.
        button->setClickingTogglesState(false);
        // i is captured by value, so each switch selects its own preset.
        button->onClick = [this, i] { selectPreset(i); };
        button->setTooltip(presetTooltips[i]);
        button->setLookAndFeel(&pushLook);
        addAndMakeVisible(*button);
    }
    for (int i = 0; i < lyrastel::numPresets; ++i)
        presetButtons[static_cast<size_t>(i)]->setImage(artwork.presetSwitches[i]);

    for (int j = 0; j < lyrastel::numKnobs; ++j)
    {
        auto& slider = linearSliders[static_cast<size_t>(j)];
        slider = std::make_unique<ZSlider>();
        slider->setRange(0.0, 1.0, 0.0);
        slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 90, 0);
        // Drawn until the attachment below sets the parameter's value; without a notification,
        // which would be deferred and could write this 0.5 into the parameter later.
        slider->setValue(0.5, juce::dontSendNotification);
        slider->setTooltip(sliderTooltips[j]);
        slider->setSliderStyle(juce::Slider::LinearHorizontal);
        slider->setLookAndFeel(&linearLook);
        addAndMakeVisible(*slider);
    }
    for (int j = 0; j < lyrastel::numKnobs; ++j)
        linearSliders[static_cast<size_t>(j)]->setImage(artwork.sliders[j]);

    // Each slider takes its parameter's current value here and follows it from then on.
    for (int j = 0; j < lyrastel::numKnobs; ++j)
        sliderAttachments[static_cast<size_t>(j)] =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
                parameters, sliderIDs[j], *linearSliders[static_cast<size_t>(j)]);
}

LyrastelPanel::~LyrastelPanel()
{
    // The look objects are members of the panel too; detaching them here keeps no button or slider
    // pointing at a look while the members are destroyed.
    for (auto& button : presetButtons)
        button->setLookAndFeel(nullptr);
    for (auto& slider : linearSliders)
        slider->setLookAndFeel(nullptr);
    // The members then go in reverse declaration order: the attachments before their sliders.
}

void LyrastelPanel::setModulatorReadout(const double* values, int numValues)
{
    // Only the first value is used, and the stored readout is always finite and in [0, 1]. The
    // panel repaints even when nothing was stored.
    if (numValues >= 1 && values != nullptr)
        modulatorReadout = lyrastel::displayedReadout(values[0]);
    repaint();
}

int LyrastelPanel::getPresetState()
{
    // Speed comes from the slider, which its attachment keeps in step with the parameter; bypass
    // counts as on above half scale.
    const float speed = static_cast<float>(linearSliders[lyrastel::speedKnob]->getValue());
    const bool bypassed = parameters.getRawParameterValue(bypassParameterID)->load() > 0.5f;
    return lyrastel::presetState(speed, bypassed);
}

void LyrastelPanel::selectPreset(int preset)
{
    // Pressing the switch of the preset already active bypasses the pedal. Any other press first
    // clears a bypass, then sets Speed to the preset's speed and the other three knobs to
    // presetOtherKnobs.
    const int state = getPresetState();
    if (state == preset + 1)
    {
        setParameterWithGesture(parameters, bypassParameterID, 1.0f);
        return;
    }
    if (state == lyrastel::bypassedState)
        setParameterWithGesture(parameters, bypassParameterID, 0.0f);
    setParameterWithGesture(parameters, sliderIDs[lyrastel::speedKnob], lyrastel::presetSpeed(preset));
    for (const int knob : {lyrastel::biasKnob, lyrastel::depthKnob, lyrastel::rampKnob})
        setParameterWithGesture(parameters, sliderIDs[knob], lyrastel::presetOtherKnobs);
}

void LyrastelPanel::resized()
{
    // The layout rectangles are placed against the panel's parent, so shifting them up by the
    // panel's y puts them in the panel's own coordinates.
    const int top = getY();
    for (int i = 0; i < lyrastel::numPresets; ++i)
        presetButtons[static_cast<size_t>(i)]->setBounds(layout::presetSwitches[i].translated(0, -top));
    for (int j = 0; j < lyrastel::numKnobs; ++j)
        linearSliders[static_cast<size_t>(j)]->setBounds(layout::phaserSliders[j].translated(0, -top));
}

void LyrastelPanel::paint(juce::Graphics& g)
{
    const int top = getY();
    const int state = getPresetState();

    const juce::Image lamp = stompvault::loadEmbeddedImage(speedLamp);
    // A strip of F lamp-sized frames gives F - 1 readout positions, because frame 0 is reserved
    // for states below 1; for example, 21 frames give 20. An image that does not decode gives 0
    // positions and draws nothing.
    const int positions = lamp.isValid() ? lamp.getHeight() / layout::speedLamp.getHeight() - 1 : 0;
    drawDisplayFrame(g, lamp, layout::speedLamp.translated(0, -top),
                     lyrastel::speedLampFrame(state, modulatorReadout, positions));

    drawDisplayFrame(g, stompvault::loadEmbeddedImage(presetIndicator), layout::presetIndicator.translated(0, -top),
                     lyrastel::presetIndicatorFrame(getPresetState(), modulatorReadout));
}
