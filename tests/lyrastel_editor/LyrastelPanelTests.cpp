// The phaser's panel in its editor, on the real phaser processor and synthetic filmstrips: preset
// states, the footswitches' gestures as a host sees them, the speed lamp and the preset indicator,
// the slider frames, and the read-out that the editor timer carries from the modulator.
#include "EditorTestSupport.h"
#include "LyrastelConfiguration.h"
#include "LyrastelPanel.h"

#include <cmath>
#include <limits>

using namespace stompvault;

namespace
{
// Each id is the last argument given to makeTestStrip below, and frameAt is given the same id to
// tell which frame of that strip a rendered point shows; knob and footswitch tests add their index
// to the base id.
constexpr int speedSliderImageId = 30;  // 30..33: Speed, Bias, Depth, Ramp
constexpr int presetSwitchImageId = 34; // 34..36: SLOW, MEDIUM, FAST
constexpr int speedLampImageId = 37;
constexpr int presetIndicatorImageId = 38;

// Synthetic strips in the field order of LyrastelArtwork (four sliders, three footswitches, lamp,
// indicator), sized like the real art, so the frame counts come out as 2871 / 33 = 87 and 1617 /
// 33 = 49 slider frames, 96 / 48 = 2 switch frames, 1056 / 12 = 88 lamp frames and 378 / 54 = 7
// indicator frames.
const LyrastelArtwork& testLyrastelArtwork()
{
    // Static, so the reference handed to each LyrastelPanel stays valid for every fixture and
    // every editor built in a test.
    static const LyrastelArtwork artwork{
        {makeTestStrip(346, 33, 2871, 30), makeTestStrip(114, 33, 1617, 31), makeTestStrip(114, 33, 1617, 32),
         makeTestStrip(114, 33, 1617, 33)},
        {makeTestStrip(48, 48, 96, 34), makeTestStrip(48, 48, 96, 35), makeTestStrip(48, 48, 96, 36)},
        makeTestStrip(346, 12, 1056, speedLampImageId),
        makeTestStrip(344, 54, 378, presetIndicatorImageId),
    };
    return artwork;
}

// Pairs the shared test editor artwork with a factory that puts a LyrastelPanel on the synthetic
// strips, so the real phaser processor drives a panel whose drawn frames can be read back.
const EditorConfiguration& testPhaserEditorConfiguration()
{
    static const EditorConfiguration configuration{
        testEditorArtwork(),
        [](juce::AudioProcessorValueTreeState& parameters, const PedalParameterStrings& strings) {
            // The factory returns the base PedalPanel pointer; panel() in the fixture casts it
            // back to LyrastelPanel.
            return std::unique_ptr<PedalPanel>(
                std::make_unique<LyrastelPanel>(parameters, strings, testLyrastelArtwork()));
        },
    };
    return configuration;
}

// Main-panel points inside each display and slider.
const juce::Point<int> speedLampPoint{100, 481};
const juce::Point<int> presetIndicatorPoint{100, 243};
// Each point lies inside its slider's window rectangle checked below, e.g. {200, 568} falls in
// Depth's {183, 552, 114, 33}, that is x 183..296 and y 552..584.
const juce::Point<int> sliderPoints[lyrastel::numKnobs] = {{100, 511}, {100, 568}, {200, 568}, {350, 568}};

// The three events of one setParameterWithGesture call.
std::vector<std::string> gesture(const std::string& id, const std::string& value)
{
    // Values appear with seven decimals, as HostRecorder logs them, e.g. "pbypass=1.0000000".
    return {"begin " + id, id + "=" + value, "end " + id};
}

// Joins expected gestures in the given order, so a test can compare host.events with one vector
// and catch a wrong order as well as a missing event.
std::vector<std::string> gestures(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Builds the real phaser processor and an editor on it for each test; the helpers below read
// parameters from the processor and frames from a fresh render of the main panel.
class PhaserEditorFixture : public ::testing::Test
{
protected:
    PhaserEditorFixture() : processor(lyrastelConfiguration())
    {
        editor = std::make_unique<ZelvoksAudioProcessorEditor>(processor, testPhaserEditorConfiguration());
    }
    // Drops the editor first, while the processor it was built on still exists.
    ~PhaserEditorFixture() override { editor.reset(); }

    MainPanel& main() { return editor->getMainPanel(); }
    // A reference dynamic_cast throws std::bad_cast if the pedal panel is some other type, so such
    // a test fails instead of reading the wrong object.
    LyrastelPanel& panel() { return dynamic_cast<LyrastelPanel&>(*main().pedalPanel); }
    void set(const juce::String& id, float value) { setParameter(processor, id, value); }
    // Reads the normalised 0..1 value, the same scale that set() writes and that the gesture
    // strings show.
    float valueOf(const juce::String& id) { return processor.parameters.getParameter(id)->getValue(); }
    // Passes a one-element array; setModulatorReadout ignores a count below one, as the readout
    // test shows.
    void showReadout(double readout) { panel().setModulatorReadout(&readout, 1); }

    // The frame of image `imageId` the window shows at a main-panel point (-1: none).
    int frameShown(juce::Point<int> point, int imageId) { return frameAt(render(main()), point.x, point.y, imageId); }
    int lampFrame() { return frameShown(speedLampPoint, speedLampImageId); }
    int indicatorFrame() { return frameShown(presetIndicatorPoint, presetIndicatorImageId); }

    // Declared before editor, so it is constructed first and destroyed last.
    ZelvoksAudioProcessor processor;
    std::unique_ptr<ZelvoksAudioProcessorEditor> editor;
};

using PhaserEditorTest = PhaserEditorFixture;

TEST_F(PhaserEditorTest, WidgetsSitAtTheirWindowPositions)
{
    // The panel occupies the window below the first 174 rows; each slider rectangle has its
    // strip's width and a 33-row frame.
    ASSERT_EQ(editor->getLocalArea(&panel(), panel().getLocalBounds()), juce::Rectangle<int>(0, 174, 480, 672));
    const juce::Rectangle<int> sliders[] = {
        {67, 495, 346, 33}, {67, 552, 114, 33}, {183, 552, 114, 33}, {297, 552, 114, 33}};
    const juce::Rectangle<int> switches[] = {{72, 294, 48, 48}, {216, 294, 48, 48}, {360, 294, 48, 48}};
    for (int j = 0; j < lyrastel::numKnobs; ++j)
    {
        auto& slider = *panel().linearSliders[static_cast<size_t>(j)];
        EXPECT_EQ(editor->getLocalArea(&slider, slider.getLocalBounds()), sliders[j]) << "slider " << j;
    }
    for (int i = 0; i < lyrastel::numPresets; ++i)
    {
        auto& button = *panel().presetButtons[static_cast<size_t>(i)];
        EXPECT_EQ(editor->getLocalArea(&button, button.getLocalBounds()), switches[i]) << "footswitch " << i;
    }
    EXPECT_EQ(panel().getNumSliders(), 4);
    EXPECT_EQ(panel().getNumButtons(), 0);
}

TEST_F(PhaserEditorTest, OpeningTheWindowTouchesNoParameter)
{
    // The recorder is attached before the rebuild, and 50 message rounds let anything the new
    // editor posted run, so a write made during construction or by a deferred message would be
    // logged.
    HostRecorder host(processor);
    editor.reset();
    editor = std::make_unique<ZelvoksAudioProcessorEditor>(processor, testPhaserEditorConfiguration());
    pumpMessages(50);
    EXPECT_TRUE(host.events.empty());
}

// A host may build and drop the window on its own thread, not the message thread (the plug-in
// client then holds the message lock for it): no parameter may change and the host may hear of
// nothing, whether the messages that building posted run while the window lives or after it is
// gone.
class PhaserOffThreadWindow : public PhaserEditorFixture, public ::testing::WithParamInterface<OffThreadDrop>
{
};

TEST_P(PhaserOffThreadWindow, BuildingAndDroppingItTouchesNoParameter)
{
    editor.reset();
    // Moving every parameter off its default first means a widget pushing its own default back
    // would change a value and fail the first check.
    const auto values = setEveryParameterAwayFromDefault(processor);
    HostRecorder host(processor);
    // The parameter decides whether the messages posted while building run while the editor still
    // exists or only after it has been dropped.
    buildAndDropEditorOffTheMessageThread(editor, processor, testPhaserEditorConfiguration(), GetParam());
    EXPECT_EQ(parameterValues(processor), values);
    EXPECT_EQ(host.events, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Drops, PhaserOffThreadWindow,
                         ::testing::Values(OffThreadDrop::afterMessagesRan, OffThreadDrop::beforeMessagesRan),
                         offThreadDropName);

// ---- preset state ---------------------------------------------------------------------------------

struct StateCase
{
    std::string name;
    float speed;
    bool bypassed;
    // 0 bypassed, 1 SLOW, 2 MEDIUM, 3 FAST, 4 custom, as the cases below use them.
    int state;
};

class PresetState : public PhaserEditorFixture, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(PresetState, FollowsSpeedAndBypass)
{
    const auto& c = GetParam();
    set("pslider0", c.speed);
    set(bypassParameterID, c.bypassed ? 1.0f : 0.0f);
    EXPECT_EQ(panel().getPresetState(), c.state) << c.speed;
}

// The exact floats checked in PresetTargets; the boundary cases are offsets from these.
const float slow = lyrastel::presetSpeed(0);
const float fast = lyrastel::presetSpeed(2);

// A Speed within 0.00099 of a preset's speed still counts as that preset and one 0.00101 away
// reads as custom (4); bypass gives 0 whatever Speed is.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetState,
    ::testing::Values(StateCase{"Slow", slow, false, 1}, StateCase{"Medium", 0.5f, false, 2},
                      StateCase{"Fast", fast, false, 3}, StateCase{"SlowJustUnderAbove", slow + 0.00099f, false, 1},
                      StateCase{"SlowJustOverAbove", slow + 0.00101f, false, 4},
                      StateCase{"SlowJustUnderBelow", slow - 0.00099f, false, 1},
                      StateCase{"SlowJustOverBelow", slow - 0.00101f, false, 4},
                      StateCase{"MediumJustUnderAbove", 0.5f + 0.00099f, false, 2},
                      StateCase{"MediumJustOverBelow", 0.5f - 0.00101f, false, 4},
                      StateCase{"FastJustUnderAbove", fast + 0.00099f, false, 3},
                      StateCase{"FastJustOverAbove", fast + 0.00101f, false, 4}, StateCase{"Custom", 0.3f, false, 4},
                      StateCase{"Zero", 0.0f, false, 4}, StateCase{"One", 1.0f, false, 4},
                      StateCase{"BypassedOnPreset", 0.5f, true, 0}, StateCase{"BypassedCustom", 0.3f, true, 0}),
    caseName<StateCase>);

TEST(PresetTargets, AreTheSpeedsThePresetsWrite)
{
    // Exact float equality: the preset states are judged against these very values, so a rounding
    // change here would shift which Speeds count as a preset.
    EXPECT_EQ(lyrastel::presetSpeed(0), 0.16666667f);
    EXPECT_EQ(lyrastel::presetSpeed(1), 0.5f);
    EXPECT_EQ(lyrastel::presetSpeed(2), 0.8333334f);
}

TEST_F(PhaserEditorTest, OnlySpeedAndBypassDecideTheState)
{
    set("pslider0", fast);
    set("pslider1", 0.9f);
    set("pslider2", 0.1f);
    set("pslider3", 1.0f);
    // Bias, Depth and Ramp far from their preset values still leave the state at FAST, since only
    // Speed is compared.
    EXPECT_EQ(panel().getPresetState(), 3);
}

// ---- footswitches ---------------------------------------------------------------------------------

TEST_F(PhaserEditorTest, FootswitchActsOnReleaseAndStaysMomentary)
{
    set("pslider0", 0.3f);
    // Attached after the setup write, so only the footswitch's own events are logged.
    HostRecorder host(processor);
    auto& medium = *panel().presetButtons[1];

    mouseDown(medium);
    EXPECT_TRUE(host.events.empty()) << "a press alone must not act";
    // The two-frame switch strip shows frame 1 while held, with nothing sent to the host yet.
    EXPECT_EQ(frameAt(render(medium), 24, 24, presetSwitchImageId + 1), 1) << "held: frame 1";

    mouseUp(medium);
    // Twelve events are four gestures of three events each (Speed, Bias, Depth, Ramp); there is no
    // bypass gesture because the pedal was not bypassed.
    EXPECT_EQ(host.events.size(), 12u) << "four gestures on release";
    EXPECT_FALSE(medium.getToggleState());
    EXPECT_EQ(frameAt(render(medium), 24, 24, presetSwitchImageId + 1), 0) << "released: frame 0";
    // Speed is now MEDIUM's 0.5, so the state follows it even though the button itself does not
    // stay toggled.
    EXPECT_EQ(panel().getPresetState(), 2);
}

TEST_F(PhaserEditorTest, ActivePresetsSwitchBypassesAndThePressAfterRestoresAllFive)
{
    // Clicking with Speed already at another preset's value applies SLOW; Bias is then moved away,
    // which leaves the state SLOW since only Speed counts.
    click(*panel().presetButtons[0]); // SLOW from the defaults (Speed 0.5 is MEDIUM's)
    ASSERT_EQ(panel().getPresetState(), 1);
    set("pslider1", 0.9f);

    HostRecorder host(processor);
    click(*panel().presetButtons[0]);
    // Clicking the active preset only switches bypass on.
    EXPECT_EQ(host.events, gesture("pbypass", "1.0000000")) << "one gesture: bypass on";
    EXPECT_EQ(panel().getPresetState(), 0);
    EXPECT_FLOAT_EQ(valueOf("pslider1"), 0.9f) << "bypassing leaves the controls alone";

    host.events.clear();
    click(*panel().presetButtons[0]);
    // The click after a bypass turns bypass off first and then writes all four controls, so Bias's
    // 0.9 is overwritten with 0.5.
    EXPECT_EQ(
        host.events,
        gestures({gesture("pbypass", "0.0000000"), gesture("pslider0", "0.1666667"), gesture("pslider1", "0.5000000"),
                  gesture("pslider2", "0.5000000"), gesture("pslider3", "0.5000000")}))
        << "five gestures: bypass off, then Speed, Bias, Depth, Ramp";
    EXPECT_EQ(valueOf("pslider0"), slow);
    EXPECT_EQ(panel().getPresetState(), 1);
}

TEST_F(PhaserEditorTest, AnotherPresetWritesTheFourControlsAndLeavesBypassAlone)
{
    set("pslider0", slow);
    set("pslider3", 0.0f);
    HostRecorder host(processor);
    // FAST differs from the active SLOW, so it writes the four controls, Ramp's 0.0 included, and
    // sends no bypass gesture.
    click(*panel().presetButtons[2]);
    EXPECT_EQ(host.events,
              gestures({gesture("pslider0", "0.8333334"), gesture("pslider1", "0.5000000"),
                        gesture("pslider2", "0.5000000"), gesture("pslider3", "0.5000000")}));
    EXPECT_EQ(valueOf("pslider0"), fast);
    EXPECT_EQ(panel().getPresetState(), 3);
}

TEST_F(PhaserEditorTest, GestureHelperClampsAndIgnoresUnknownIDs)
{
    HostRecorder host(processor);
    // An id with no parameter sends nothing at all, not even a begin.
    setParameterWithGesture(processor.parameters, "nosuchparameter", 0.5f);
    EXPECT_TRUE(host.events.empty());

    setParameterWithGesture(processor.parameters, "pslider2", 1.5f);
    setParameterWithGesture(processor.parameters, "pslider3", -0.5f);
    // 1.5 and -0.5 reach the host clamped to 1 and 0.
    EXPECT_EQ(host.events, gestures({gesture("pslider2", "1.0000000"), gesture("pslider3", "0.0000000")}));
}

// ---- speed lamp and preset indicator --------------------------------------------------------------

struct DisplayCase
{
    std::string name;
    float speed;
    bool bypassed;
    double readout;
    // The lamp shows 1 + int(readout × 0.99999 × 87) when active and 0 when bypassed: 0.5 gives 1
    // + int(43.4996) = 44, 1.0 gives 1 + 86 = 87.
    int lampFrame;
    // Presets show frames 1..3 whatever the readout; custom shows 4, 5 or 6 by the third the
    // readout falls in (0.3333 gives 4, 0.3334 gives 5); bypass shows 0.
    int indicatorFrame;
};

class Displays : public PhaserEditorFixture, public ::testing::WithParamInterface<DisplayCase>
{
};

TEST_P(Displays, ShowTheReadoutAndThePreset)
{
    const auto& c = GetParam();
    set("pslider0", c.speed);
    set(bypassParameterID, c.bypassed ? 1.0f : 0.0f);
    showReadout(c.readout);
    EXPECT_EQ(lampFrame(), c.lampFrame);
    EXPECT_EQ(indicatorFrame(), c.indicatorFrame);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, Displays,
    ::testing::Values(
        DisplayCase{"CustomAt0", 0.3f, false, 0.0, 1, 4}, DisplayCase{"CustomAtHalf", 0.3f, false, 0.5, 44, 5},
        DisplayCase{"CustomAt1", 0.3f, false, 1.0, 87, 6},
        DisplayCase{"CustomJustBelowSecondThird", 0.3f, false, 0.3333, 29, 4},
        DisplayCase{"CustomJustAboveSecondThird", 0.3f, false, 0.3334, 30, 5},
        DisplayCase{"SlowAtHalf", slow, false, 0.5, 44, 1}, DisplayCase{"MediumAt0", 0.5f, false, 0.0, 1, 2},
        DisplayCase{"FastAt1", fast, false, 1.0, 87, 3}, DisplayCase{"BypassedAt0", 0.3f, true, 0.0, 0, 0},
        DisplayCase{"BypassedAtHalf", 0.5f, true, 0.5, 0, 0}, DisplayCase{"BypassedAt1", fast, true, 1.0, 0, 0},
        // A read-out that is not finite shows as 0; one outside [0, 1] as the nearer end.
        DisplayCase{"NaNAsZero", 0.3f, false, nan, 1, 4}, DisplayCase{"InfinityAsZero", 0.3f, false, infinity, 1, 4},
        DisplayCase{"MinusInfinityAsZero", 0.3f, false, -infinity, 1, 4},
        DisplayCase{"HugeAsOne", 0.3f, false, 1.0e300, 87, 6}, DisplayCase{"NegativeAsZero", 0.3f, false, -0.25, 1, 4}),
    caseName<DisplayCase>);

TEST_F(PhaserEditorTest, ReadoutCountBelowOneKeepsTheLastReadout)
{
    set("pslider0", 0.3f);
    showReadout(1.0);
    const double ignored = 0.0;
    // A count of zero leaves the stored readout at 1.0, so the lamp stays on its last frame, 87.
    panel().setModulatorReadout(&ignored, 0);
    EXPECT_EQ(panel().modulatorReadout, 1.0f);
    EXPECT_EQ(lampFrame(), 87);
}

TEST(DisplayFrames, NoReadoutOutsideTheStripsReachesAFrame)
{
    for (const float readout : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), 3.0e38f, -3.0e38f})
    {
        // State 4 is custom and 87 the number of lit lamp frames; these extremes must land on an
        // end frame, never outside the strip.
        const int lamp = lyrastel::speedLampFrame(4, readout, 87);
        const int indicator = lyrastel::presetIndicatorFrame(4, readout);
        EXPECT_TRUE(lamp == 1 || lamp == 87) << readout;
        EXPECT_TRUE(indicator == 4 || indicator == 6) << readout;
    }
}

// ---- sliders --------------------------------------------------------------------------------------

struct SliderCase
{
    std::string name;
    int knob;
    float value;
    // The frame is value × (frames − 1): Speed's 87-frame strip gives 0.5 × 86 = 43, the 49-frame
    // strips give 0.5 × 48 = 24.
    int frame;
};

class SliderFrames : public PhaserEditorFixture, public ::testing::WithParamInterface<SliderCase>
{
};

TEST_P(SliderFrames, FollowTheParameter)
{
    const auto& c = GetParam();
    set("pslider" + juce::String(c.knob), c.value);
    EXPECT_EQ(frameShown(sliderPoints[c.knob], speedSliderImageId + c.knob), c.frame);
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderFrames,
                         ::testing::Values(SliderCase{"SpeedAt0", 0, 0.0f, 0}, SliderCase{"SpeedAtHalf", 0, 0.5f, 43},
                                           SliderCase{"SpeedAt1", 0, 1.0f, 86}, SliderCase{"BiasAt0", 1, 0.0f, 0},
                                           SliderCase{"BiasAtHalf", 1, 0.5f, 24}, SliderCase{"BiasAt1", 1, 1.0f, 48},
                                           SliderCase{"DepthAt1", 2, 1.0f, 48}, SliderCase{"RampAtHalf", 3, 0.5f, 24}),
                         caseName<SliderCase>);

// The look-and-feel draws only ZSliders that carry an image and have a non-empty area; a plain
// juce::Slider under it renders blank.
TEST(LinearKnobLook, DrawsOnlyZSlidersWithAnArea)
{
    LookAndFeel_LinearKnob look;
    juce::Slider plain;
    plain.setSliderStyle(juce::Slider::LinearHorizontal);
    plain.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    plain.setLookAndFeel(&look);
    plain.setBounds(0, 0, 114, 33);
    EXPECT_TRUE(isBlank(render(plain))) << "not a ZSlider: nothing drawn, not even the default track";

    ZSlider strip;
    strip.setSliderStyle(juce::Slider::LinearHorizontal);
    strip.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    strip.setRange(0.0, 1.0, 0.0);
    strip.setLookAndFeel(&look);
    strip.setImage(testLyrastelArtwork().sliders[1]);
    strip.setBounds(0, 0, 114, 33);
    strip.setValue(1.0);
    // Value 1.0 on the 49-frame Bias strip shows its last frame, 48.
    EXPECT_EQ(frameAt(render(strip), 10, 10, speedSliderImageId + 1), 48);
    // With zero height there is no area to draw into, so nothing is drawn even with an image set.
    strip.setBounds(0, 0, 114, 0);
    EXPECT_TRUE(isBlank(render(strip)));

    plain.setLookAndFeel(nullptr);
    strip.setLookAndFeel(nullptr);
}

// ---- the editor timer -----------------------------------------------------------------------------

TEST_F(PhaserEditorTest, TimerCarriesTheModulatorsRateToTheLamp)
{
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
    set("pslider0", 0.3f);
    // Called directly, so the test does not wait for the editor's timer.
    editor->timerCallback();
    // Speed 0.3 is custom, but with no block processed the readout is 0 and the lamp shows frame
    // 1.
    EXPECT_EQ(lampFrame(), 1) << "before the first block the rate and the read-out are 0";

    set("pslider3", 0.0f); // Ramp 0: the rate jumps to the new Speed
    auto buffer = constantBuffer(2, 512, 0.0f);
    // One block lets the modulator reach the Speed written above; with Ramp 0 it does so at once.
    process(processor, buffer);
    editor->timerCallback();
    EXPECT_NEAR(panel().modulatorReadout, 0.3f, 1.0e-5f);
    // 1 + int(0.3 × 0.99999 × 87) = 1 + int(26.0997) = 27; the indicator shows 4 because 0.3 is
    // custom and under one third.
    EXPECT_EQ(lampFrame(), 1 + static_cast<int>(0.3f * 0.99999f * 87.0f));
    EXPECT_EQ(indicatorFrame(), 4);

    // No blocks: the lamp keeps the rate it showed.
    editor->timerCallback();
    EXPECT_NEAR(panel().modulatorReadout, 0.3f, 1.0e-5f);

    set(bypassParameterID, 1.0f);
    // Bypass turns both displays to frame 0 at the next timer tick.
    editor->timerCallback();
    EXPECT_EQ(lampFrame(), 0);
    EXPECT_EQ(indicatorFrame(), 0);
}
} // namespace
