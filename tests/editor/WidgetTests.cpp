// The filmstrip widgets and their looks, drawn into images and compared with the frames expected.
#include "EditorTestSupport.h"

using namespace stompvault;

namespace
{
// One knob scenario: the component size, the height of the generated filmstrip, the slider value
// in 0..1 and the frame index expected on screen.
struct RotaryCase
{
    const char* name;
    int knobWidth;
    int knobHeight;
    int stripHeight;
    double position;
    int expectedFrame;
};

class RotaryRule : public ::testing::TestWithParam<RotaryCase>
{
};

TEST_P(RotaryRule, KnobShowsTheFrameOfItsPosition)
{
    const auto& c = GetParam();
    ZSlider knob;
    LookAndFeel_RotaryKnob look;
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // An interval of 0 keeps the value continuous, so 0.25 stays 0.25 and maps straight to a
    // frame.
    knob.setRange(0.0, 1.0, 0.0);
    // The same 40 is passed to frameAt when the drawn pixels are read back.
    knob.setImage(makeTestStrip(c.knobHeight, c.knobHeight, c.stripHeight, 40));
    knob.setLookAndFeel(&look);
    knob.setSize(c.knobWidth, c.knobHeight);
    knob.setValue(c.position, juce::dontSendNotification);

    const auto image = render(knob);
    // The whole drawing area shows the one frame, stretched to the full width when wider.
    EXPECT_EQ(frameAt(image, 1, 1, 40), c.expectedFrame);
    EXPECT_EQ(frameAt(image, c.knobWidth - 2, c.knobHeight - 2, 40), c.expectedFrame);
    // The look is a local declared after the knob, so it is destroyed first; detaching it here
    // keeps the knob from holding a pointer to a destroyed look.
    knob.setLookAndFeel(nullptr);
}

// A 4026-px strip of 66-px frames holds 61 frames, indices 0 to 60, and the index is position ×
// 60: 0.25 → 15, 0.5 → 30, 0.75 → 45. The pedal strip gives 4392 / 72 = 61 as well.
INSTANTIATE_TEST_SUITE_P(Knobs, RotaryRule,
                         ::testing::Values(RotaryCase{"Position0", 66, 66, 4026, 0.0, 0},
                                           RotaryCase{"Quarter", 66, 66, 4026, 0.25, 15},
                                           RotaryCase{"Half", 66, 66, 4026, 0.5, 30},
                                           RotaryCase{"ThreeQuarters", 66, 66, 4026, 0.75, 45},
                                           RotaryCase{"Position1IsTheLastFrame", 66, 66, 4026, 1.0, 60},
                                           // 4 rows left over below the 61st frame never make a 62nd.
                                           RotaryCase{"StripWithLeftoverRows", 66, 66, 4030, 1.0, 60},
                                           RotaryCase{"WiderThanTall", 132, 66, 4026, 0.5, 30},
                                           RotaryCase{"PedalKnob", 72, 72, 4392, 1.0, 60}),
                         caseName<RotaryCase>);

TEST(RotaryRule, FrameArithmetic)
{
    // The count is the strip height divided by the frame height, rounded down: 4030 / 66 still
    // gives 61. A strip shorter than one frame, or a frame height of 0, gives 0 frames.
    EXPECT_EQ(filmstripFrameCount(4026, 66), 61);
    EXPECT_EQ(filmstripFrameCount(4030, 66), 61);
    EXPECT_EQ(filmstripFrameCount(40, 66), 0);
    EXPECT_EQ(filmstripFrameCount(4026, 0), 0);
    // With no frames, rotaryFrameIndex returns 0 for any position.
    EXPECT_EQ(rotaryFrameIndex(1.0f, 0), 0);
}

// The enumerator order indexes the looks array in ButtonShowsTheFrameOfItsLookAndState, so both
// must keep the same order.
enum class Look
{
    toggle,
    push,
    transparent
};

struct ButtonCase
{
    const char* name;
    Look look;
    bool toggleState;
    juce::Button::ButtonState state;
    int frames;        // frames in the strip
    int expectedFrame; // -1: nothing drawn
};

class ButtonLooks : public ::testing::TestWithParam<ButtonCase>
{
};

TEST_P(ButtonLooks, ButtonShowsTheFrameOfItsLookAndState)
{
    const auto& c = GetParam();
    LookandFeel_toggleButton toggleLook;
    LookandFeel_pushButton pushLook;
    LookandFeel_TransparentButton transparentLook;
    juce::LookAndFeel* looks[] = {&toggleLook, &pushLook, &transparentLook};

    ZToggleButton button;
    // Each frame is 46 px tall, the button's height, stacked c.frames times.
    button.setImage(makeTestStrip(72, 46, 46 * c.frames, 41));
    button.setLookAndFeel(looks[static_cast<int>(c.look)]);
    button.setSize(72, 46);
    button.setToggleState(c.toggleState, juce::dontSendNotification);
    button.setState(c.state);

    // Only the pixel at the button's centre is read back.
    EXPECT_EQ(frameAt(render(button), 36, 23, 41), c.expectedFrame);
    button.setLookAndFeel(nullptr);
}

using BS = juce::Button::ButtonState;
// The toggle look shows frame 1 when the toggle is on and frame 0 when off, whatever the hover or
// press state. The push look shows frame 1 only while held, whatever the toggle state. A
// toggled-on button with a one-frame strip has no frame 1 to show, so nothing is drawn. The
// transparent look draws nothing in any state.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonLooks,
    ::testing::Values(ButtonCase{"ToggleOff", Look::toggle, false, BS::buttonNormal, 2, 0},
                      ButtonCase{"ToggleOn", Look::toggle, true, BS::buttonNormal, 2, 1},
                      ButtonCase{"ToggleOffHeld", Look::toggle, false, BS::buttonDown, 2, 0},
                      ButtonCase{"ToggleOnHovered", Look::toggle, true, BS::buttonOver, 2, 1},
                      ButtonCase{"ToggleOffHovered", Look::toggle, false, BS::buttonOver, 2, 0},
                      ButtonCase{"PushAtRest", Look::push, false, BS::buttonNormal, 2, 0},
                      ButtonCase{"PushOnAtRest", Look::push, true, BS::buttonNormal, 2, 0},
                      ButtonCase{"PushHeld", Look::push, false, BS::buttonDown, 2, 1},
                      ButtonCase{"PushOnHeld", Look::push, true, BS::buttonDown, 2, 1},
                      ButtonCase{"PushHovered", Look::push, false, BS::buttonOver, 2, 0},
                      ButtonCase{"OneFrameStripOff", Look::toggle, false, BS::buttonNormal, 1, 0},
                      ButtonCase{"OneFrameStripOnShowsNothing", Look::toggle, true, BS::buttonNormal, 1, -1},
                      ButtonCase{"TransparentOn", Look::transparent, true, BS::buttonDown, 2, -1},
                      ButtonCase{"TransparentOff", Look::transparent, false, BS::buttonNormal, 2, -1}),
    caseName<ButtonCase>);

// The filmstrip looks draw only for the strip widget classes; a stock juce::Slider or
// juce::ToggleButton under them stays blank.
TEST(WrongWidgetClass, FilmstripLooksDrawNothingForPlainWidgets)
{
    LookAndFeel_RotaryKnob knobLook;
    juce::Slider slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel(&knobLook);
    slider.setSize(66, 66);
    EXPECT_TRUE(isBlank(render(slider)));
    slider.setLookAndFeel(nullptr);

    LookandFeel_toggleButton toggleLook;
    LookandFeel_pushButton pushLook;
    for (juce::LookAndFeel* look :
         {static_cast<juce::LookAndFeel*>(&toggleLook), static_cast<juce::LookAndFeel*>(&pushLook)})
    {
        juce::ToggleButton button("text");
        button.setLookAndFeel(look);
        button.setSize(72, 46);
        button.setToggleState(true, juce::dontSendNotification);
        EXPECT_TRUE(isBlank(render(button)));
        button.setLookAndFeel(nullptr);
    }
}

TEST(MissingImage, KnobWithoutImageDrawsNothingAndStillWorks)
{
    ZSlider knob;
    LookAndFeel_RotaryKnob look;
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    knob.setLookAndFeel(&look);
    knob.setSize(66, 66);
    // These bytes decode as no image; sizeof counts the terminating null too.
    static const char notAPng[] = "not an image";
    knob.imageData = notAPng;
    knob.imageSize = sizeof(notAPng);
    EXPECT_TRUE(isBlank(render(knob)));
    knob.setValue(0.7);
    // A knob whose image fails to decode draws nothing, yet it still takes and keeps a value.
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.7);
    knob.setLookAndFeel(nullptr);
}

TEST(TransparentTextEditor, TextIsLightGreyWithNothingElseVisible)
{
    LookAndFeel_TransparentTextEditor look;
    // The text colour equals the tooltip's fill grey.
    EXPECT_EQ(look.findColour(juce::TextEditor::textColourId).getARGB(), 0xffd9d9d9u);
    EXPECT_EQ(look.findColour(juce::TextEditor::highlightedTextColourId).getARGB(), 0xffd9d9d9u);
    // The background, highlight and both outline colours are fully transparent, so only the text
    // shows.
    for (int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::highlightColourId,
                   juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId})
        EXPECT_EQ(look.findColour(id).getAlpha(), 0) << id;
}
} // namespace
