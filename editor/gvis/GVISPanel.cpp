// The distortion plug-ins' pedal panel.
#include "GVISPanel.h"

#include "EditorLayout.h"

#include <iterator>

namespace layout = stompvault::layout;

namespace
{
// The order of these tooltips matches the knob index used for the artwork, the layout and
// parameterStrings.sliderIDs.
constexpr const char* knobTooltips[GVISPedal::numKnobs] = {"Gain: distortion", "Bass: low end", "Middle: mid range",
                                                           "Treble: high end", "Level: pedal output"};
// A compile-time check that the layout has exactly one position for each knob.
static_assert(std::size(layout::distortionKnobs) == GVISPedal::numKnobs, "the layout places every knob");
} // namespace

GVISPanel::GVISPanel(juce::AudioProcessorValueTreeState& parameterTree, const PedalParameterStrings& parameterStrings,
                     const stompvault::GVISArtwork& artwork)
        : parameters(parameterTree), statusLed(artwork.statusLed)
{
    // The CabSim switch is element 0 of the switch array and binds to buttonIDs[0].
    auto& cabSim = cabSimButton[0];
    cabSim = std::make_unique<ZToggleButton>();
    cabSim->setClickingTogglesState(true);
    cabSim->setTriggeredOnMouseDown(true);
    // A click repaints the whole panel.
    cabSim->onClick = [this] { repaint(); };
    cabSim->setTooltip("Cabinet simulation on or off");
    addAndMakeVisible(*cabSim);
    cabSim->setImage(artwork.cabSimSwitch);
    cabSim->setLookAndFeel(&toggleLook);

    for (int i = 0; i < numKnobs; ++i)
    {
        auto& knob = knobs[static_cast<size_t>(i)];
        knob = std::make_unique<ZSlider>();
        // The knob turns by dragging up or down.
        knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        knob->setLookAndFeel(&knobLook);
        // Range 0..1 with interval 0 means continuous values until the attachment takes over.
        knob->setRange(0.0, 1.0, 0.0);
        // With NoTextBox, the 90 x 0 text-box size is not shown.
        knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 90, 0);
        // Only so that something is drawn until the attachment below sets the parameter's value.
        // Without a notification: a deferred one could reach the attachment after it had taken
        // the parameter's value and write this 0.5 into the parameter (a window built off the
        // message thread, as some hosts do while loading a session, defers everything).
        knob->setValue(0.5, juce::dontSendNotification);
        knob->setTooltip(knobTooltips[i]);
        addAndMakeVisible(*knob);
        knob->setImage(artwork.knobs[i]);
    }

    footswitch = std::make_unique<ZToggleButton>();
    footswitch->setClickingTogglesState(true);
    // The footswitch toggles on mouse press rather than on release.
    footswitch->setTriggeredOnMouseDown(true);
    // Also runs when "pbypass" changes elsewhere, so the LED follows the bypass state.
    footswitch->onStateChange = [this] { repaint(); };
    footswitch->setTooltip("Footswitch: bypasses the pedal; the lamp is lit while it is active");
    footswitch->setImage(artwork.footswitch);
    footswitch->setLookAndFeel(&pushLook);
    addAndMakeVisible(*footswitch);

    // The attachments are created after every widget is set up, and each one sets its widget to
    // the parameter's current value. Knob i binds to sliderIDs[i].
    for (int i = 0; i < numKnobs; ++i)
        knobAttachments[static_cast<size_t>(i)] =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
                parameters, parameterStrings.sliderIDs[i], *knobs[static_cast<size_t>(i)]);
    cabSimAttachment[0] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        parameters, parameterStrings.buttonIDs[0], *cabSim);
    // The bypass button in PedalSelectPanel binds to the same parameter ID. The footswitch and
    // that button therefore follow each other through the parameter.
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        parameters, bypassParameterID, *footswitch);
}

GVISPanel::~GVISPanel()
{
    // The looks are declared after the widgets, so they are destroyed before them. Clearing the
    // pointers first leaves no widget referring to a destroyed look.
    cabSimButton[0]->setLookAndFeel(nullptr);
    for (auto& knob : knobs)
        knob->setLookAndFeel(nullptr);
    footswitch->setLookAndFeel(nullptr);
}

void GVISPanel::resized()
{
    // The layout is in main-panel coordinates. Only the panel's top edge is subtracted, so x
    // values are used as they stand.
    const int top = getY();
    cabSimButton[0]->setBounds(layout::cabSimSwitch.translated(0, -top));
    footswitch->setBounds(layout::footswitch.translated(0, -top));
    for (int i = 0; i < getNumSliders(); ++i)
        knobs[static_cast<size_t>(i)]->setBounds(layout::distortionKnobs[i].translated(0, -top));
}

void GVISPanel::paint(juce::Graphics& g)
{
    // The LED strip is fetched on every paint. It is decoded again only when neither the image
    // cache nor a DecodedImageHold still holds it.
    const juce::Image led = stompvault::loadEmbeddedImage(statusLed);
    if (!led.isValid())
        return;
    // The footswitch's toggle state is the bypass parameter. Bypass on shows frame 0 (dark);
    // bypass off shows frame 1 (lit).
    const int frame = footswitch->getToggleState() ? 0 : 1;
    const auto destination = layout::statusLed.translated(0, -getY());
    // The frames are stacked at the LED area's size. For example, a 20-pixel-high area shows the
    // lit frame from rows 20..39.
    g.drawImage(led, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), 0,
                frame * destination.getHeight(), destination.getWidth(), destination.getHeight());
}
