// The editor as a whole: layout, meters, parameter bindings and gestures, on the test images.
#include "EditorTestSupport.h"

#include <limits>

using namespace stompvault;

namespace
{
struct MeterCase
{
    float peak;
    int segments;
};

class MeterConversion : public ::testing::TestWithParam<MeterCase>
{
};

TEST_P(MeterConversion, PeakGivesLitSegments)
{
    EXPECT_EQ(meterSegmentCount(GetParam().peak), GetParam().segments) << GetParam().peak;
}

INSTANTIATE_TEST_SUITE_P(Peaks, MeterConversion,
                         ::testing::Values(MeterCase{0.0f, 0}, MeterCase{0.04f, 0}, MeterCase{0.05f, 1},
                                           MeterCase{1.0f, 22}, MeterCase{1.2f, 24},
                                           MeterCase{std::numeric_limits<float>::quiet_NaN(), 0},
                                           MeterCase{std::numeric_limits<float>::infinity(), 24},
                                           MeterCase{1.0e30f, 24}, MeterCase{-1.0f, 0}));

using EditorTest = EditorFixture;

// The window must be 480 x 672, and each rectangle is where the child lands in editor coordinates.
// getLocalArea converts the child's own bounds through every parent between it and the editor, so
// how deeply a control is nested does not change its expected rectangle.
TEST_F(EditorTest, EveryChildSitsAtItsWindowPosition)
{
    openEditor();
    ASSERT_EQ(editor->getWidth(), 480);
    ASSERT_EQ(editor->getHeight(), 672);
    auto& m = main();
    auto& info = *m.infoPanel;
    const struct
    {
        const char* name;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    } cases[] = {
        {"main panel", &m, {0, 0, 480, 672}},
        {"input panel", m.inputPanel.get(), {24, 30, 168, 132}},
        {"output panel", m.outputPanel.get(), {288, 30, 168, 132}},
        {"pedal-select panel", m.pedalSelectPanel.get(), {197, 30, 86, 132}},
        {"pedal panel", m.pedalPanel.get(), {0, 174, 480, 672}},
        {"info panel", &info, {45, 36, 390, 600}},
        {"fade panel", m.fadePanel.get(), {0, 0, 480, 672}},
        {"input knob", m.inputPanel->levelKnob.get(), {88, 96, 66, 66}},
        {"output knob", m.outputPanel->levelKnob.get(), {324, 96, 66, 66}},
        {"input meter area", &m.inputPanel->meterButton, {54, 50, 138, 26}},
        {"output meter area", &m.outputPanel->meterButton, {289, 50, 138, 26}},
        {"bypass button", m.pedalSelectPanel->bypassButton.get(), {204, 67, 72, 46}},
        {"info button", m.pedalSelectPanel->infoButton.get(), {204, 114, 72, 36}},
        {"gain knob", pedal().knobs[0].get(), {100, 270, 72, 72}},
        {"bass knob", pedal().knobs[1].get(), {131, 198, 72, 72}},
        {"middle knob", pedal().knobs[2].get(), {204, 198, 72, 72}},
        {"treble knob", pedal().knobs[3].get(), {277, 198, 72, 72}},
        {"level knob", pedal().knobs[4].get(), {307, 270, 72, 72}},
        {"CabSim switch", pedal().cabSimButton[0].get(), {216, 296, 50, 50}},
        {"footswitch", pedal().footswitch.get(), {202, 432, 75, 75}},
        {"title line", &info.titleText, {65, 136, 350, 30}},
        {"platform line", &info.platformText, {65, 208, 350, 40}},
        {"notice line", &info.noticeText, {65, 586, 350, 20}},
        {"web-site button", &info.websiteButton, {147, 251, 192, 80}},
        {"tooltips button", &info.tooltipsButton, {147, 331, 192, 72}},
        {"support button", &info.supportButton, {147, 404, 192, 72}},
        {"close button", &info.closeButton, {147, 475, 192, 72}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor->getLocalArea(c.component, c.component->getLocalBounds()), c.bounds) << c.name;

    // Bottom to top: input, output, pedal-select, info overlay, pedal panel, fade panel.
    const juce::Component* order[] = {m.inputPanel.get(), m.outputPanel.get(), m.pedalSelectPanel.get(), &info,
                                      m.pedalPanel.get(), m.fadePanel.get()};
    // In JUCE child 0 is the back-most, so this fixes the paint and hit order: the fade panel is
    // last and covers everything else whenever it is visible.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.getChildComponent(i), order[i]) << i;
    // Both overlays start hidden, so at open the clicks reach the controls underneath.
    EXPECT_FALSE(info.isVisible());
    EXPECT_FALSE(m.fadePanel->isVisible());
}

// Each sample is taken at a control's centre, for example 88 + 33 for the 66-wide input knob.
// Middle is set before opening, so the first paint already shows its top frame, 60. The meters
// follow MeterConversion: an input peak of 1.0 lights 22 segments, an output peak of 2.0 lights
// the full 24, and the unfed right input meter stays on frame 0. LED frame 1 means lit.
TEST_F(EditorTest, WindowPaintsBackgroundControlsMetersAndLed)
{
    processor.parameters.getParameter("pslider2")->setValueNotifyingHost(1.0f);
    openEditor();
    processor.inputPeak[0] = 1.0f;
    processor.outputPeak[1] = 2.0f;
    // Calling the tick directly moves the peaks into the meters without waiting for the message
    // loop.
    editor->timerCallback();

    const auto image = render(*editor);
    EXPECT_EQ(frameAt(image, 2, 2, backgroundImageId), 0);
    EXPECT_EQ(frameAt(image, 88 + 33, 96 + 33, inputKnobImageId), 30);
    EXPECT_EQ(frameAt(image, 204 + 36, 198 + 36, gvisKnobImageId + 2), 60); // Middle at 1
    EXPECT_EQ(frameAt(image, 60 + 63, 54 + 4, meterInLImageId), 22);
    EXPECT_EQ(frameAt(image, 60 + 63, 63 + 5, meterInRImageId), 0);
    EXPECT_EQ(frameAt(image, 294 + 63, 63 + 5, meterOutRImageId), 24);
    EXPECT_EQ(frameAt(image, 204 + 36, 67 + 23, bypassButtonImageId), 0);
    EXPECT_EQ(frameAt(image, 232 + 7, 366 + 7, statusLedImageId), 1); // lit: pedal active
    EXPECT_EQ(frameAt(image, 202 + 37, 432 + 37, footswitchImageId), 0);
}

TEST_F(EditorTest, TimerTakesAndClearsThePeaks)
{
    openEditor();
    // Each value matches a MeterConversion row: 0.05 gives 1, NaN gives 0, 1.0 gives 22 and
    // infinity gives 24.
    processor.inputPeak[0] = 0.05f;
    processor.inputPeak[1] = std::numeric_limits<float>::quiet_NaN();
    processor.outputPeak[0] = 1.0f;
    processor.outputPeak[1] = std::numeric_limits<float>::infinity();
    editor->timerCallback();

    auto& m = main();
    EXPECT_EQ(m.inputPanel->meterSegments[0], 1);
    EXPECT_EQ(m.inputPanel->meterSegments[1], 0);
    EXPECT_EQ(m.outputPanel->meterSegments[0], 22);
    EXPECT_EQ(m.outputPanel->meterSegments[1], 24);
    // The tick zeroes every peak after reading it, so a block that is never followed by another is
    // shown only once.
    for (auto* peaks : {&processor.inputPeak, &processor.outputPeak})
        for (auto& peak : *peaks)
            EXPECT_EQ(peak.load(), 0.0f);

    // Silence shows on the next tick.
    editor->timerCallback();
    EXPECT_EQ(m.outputPanel->meterSegments[0], 0);
    EXPECT_EQ(m.outputPanel->meterSegments[1], 0);
}

// Here nothing calls timerCallback. Only the editor's own timer, running inside pumpMessages, can
// clear the peak that processing a 0.5 buffer raised, and record the 48 kHz rate.
TEST_F(EditorTest, TimerRunsOnTheMessageLoop)
{
    openEditor();
    processor.setRateAndBufferSizeDetails(48000.0, 256);
    processor.prepareToPlay(48000.0, 256);
    auto buffer = constantBuffer(2, 256, 0.5f);
    process(processor, buffer);
    ASSERT_GT(processor.inputPeak[0].load(), 0.0f);
    pumpMessages(250);
    EXPECT_EQ(processor.inputPeak[0].load(), 0.0f);
    EXPECT_EQ(main().lastSampleRate, 48000.0);
}

// These values are set before the editor exists, so the controls must read them at construction.
// pslider2 is left alone and reads its default, 0.5.
TEST_F(EditorTest, ControlsShowTheParameterValuesAtOpen)
{
    setParameter(processor, "inlevel", 0.2f);
    setParameter(processor, "outlevel", 0.9f);
    setParameter(processor, "pslider0", 0.1f);
    setParameter(processor, "pslider4", 0.7f);
    setParameter(processor, "pbutton0", 1.0f);
    setParameter(processor, "pbypass", 1.0f);
    openEditor();

    auto& m = main();
    EXPECT_NEAR(m.inputPanel->levelKnob->getValue(), 0.2, 1e-6);
    EXPECT_NEAR(m.outputPanel->levelKnob->getValue(), 0.9, 1e-6);
    EXPECT_NEAR(pedal().knobs[0]->getValue(), 0.1, 1e-6);
    EXPECT_NEAR(pedal().knobs[2]->getValue(), 0.5, 1e-6);
    EXPECT_NEAR(pedal().knobs[4]->getValue(), 0.7, 1e-6);
    EXPECT_TRUE(pedal().cabSimButton[0]->getToggleState());
    EXPECT_TRUE(m.pedalSelectPanel->bypassButton->getToggleState());
    EXPECT_TRUE(pedal().footswitch->getToggleState());

    const auto image = render(*editor);
    // With pbypass on, the bypass button shows frame 1 and the status LED goes dark.
    EXPECT_EQ(frameAt(image, 204 + 36, 67 + 23, bypassButtonImageId), 1);
    EXPECT_EQ(frameAt(image, 232 + 7, 366 + 7, statusLedImageId), 0); // dark: bypassed
}

// The three ways of flipping pbypass that every bypass control has to follow.
enum class BypassSource
{
    bypassButton,
    footswitch,
    host
};

class BypassBinding : public EditorFixture, public ::testing::WithParamInterface<BypassSource>
{
protected:
    // Each call flips pbypass once. The host path reads the current value and writes the opposite
    // side of 0.5, so repeated calls alternate.
    void toggleFrom(BypassSource source)
    {
        switch (source)
        {
            case BypassSource::bypassButton: click(*main().pedalSelectPanel->bypassButton); break;
            case BypassSource::footswitch: click(*pedal().footswitch); break;
            case BypassSource::host:
                setParameter(processor, "pbypass", parameterValue("pbypass") > 0.5f ? 0.0f : 1.0f);
                break;
        }
        pumpMessages(20); // attachments pass changes from other threads asynchronously
    }
};

// The names are indexed by the enum's value, so they must stay in the declaration order of
// BypassSource.
std::string bypassSourceName(const ::testing::TestParamInfo<BypassSource>& testInfo)
{
    const char* const names[] = {"BypassButton", "Footswitch", "Host"};
    return names[static_cast<int>(testInfo.param)];
}

// pbypass starts off, so the first toggle turns it on and the second off. Both times the bypass
// button, the footswitch, the bypass image and the inverted LED must all agree, whichever control
// did the toggling.
TEST_P(BypassBinding, BothButtonsAndTheLedFollowPbypass)
{
    openEditor();
    for (const bool expected : {true, false})
    {
        toggleFrom(GetParam());
        EXPECT_EQ(parameterValue("pbypass") > 0.5f, expected);
        EXPECT_EQ(main().pedalSelectPanel->bypassButton->getToggleState(), expected);
        EXPECT_EQ(pedal().footswitch->getToggleState(), expected);

        const auto image = render(*editor);
        EXPECT_EQ(frameAt(image, 204 + 36, 67 + 23, bypassButtonImageId), expected ? 1 : 0);
        EXPECT_EQ(frameAt(image, 232 + 7, 366 + 7, statusLedImageId), expected ? 0 : 1);
        // The footswitch shows its released frame whatever the bypass state.
        EXPECT_EQ(frameAt(image, 202 + 37, 432 + 37, footswitchImageId), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, BypassBinding,
                         ::testing::Values(BypassSource::bypassButton, BypassSource::footswitch, BypassSource::host),
                         bypassSourceName);

// The footswitch changes the parameter on mouse down. Frame 1 is its held look and lasts only
// until mouseUp.
TEST_F(EditorTest, FootswitchShowsItsHeldFrameOnlyWhilePressed)
{
    openEditor();
    auto& footswitch = *pedal().footswitch;
    mouseDown(footswitch);
    // Acts on press: the parameter has flipped before the release.
    EXPECT_GT(parameterValue("pbypass"), 0.5f);
    EXPECT_EQ(frameAt(render(*editor), 202 + 37, 432 + 37, footswitchImageId), 1);
    mouseUp(footswitch);
    EXPECT_EQ(frameAt(render(*editor), 202 + 37, 432 + 37, footswitchImageId), 0);
}

// The switch flips on press, with the parameter on and frame 1 shown. The click after the release
// presses it again and turns it off, so frame 0 is shown.
TEST_F(EditorTest, CabSimSwitchTogglesItsParameterOnPress)
{
    openEditor();
    auto& cabSim = *pedal().cabSimButton[0];
    mouseDown(cabSim);
    EXPECT_GT(parameterValue("pbutton0"), 0.5f);
    EXPECT_EQ(frameAt(render(*editor), 216 + 25, 296 + 25, cabSimImageId), 1);
    mouseUp(cabSim);
    click(cabSim);
    EXPECT_LT(parameterValue("pbutton0"), 0.5f);
    EXPECT_EQ(frameAt(render(*editor), 216 + 25, 296 + 25, cabSimImageId), 0);
}

// The counter is attached before the window opens, so anything the attachments did at construction
// would show as a gesture. Pumping 50 ms flushes whatever they queue.
TEST_F(EditorTest, HostSeesOneGesturePerPressAndNoneAtOpen)
{
    GestureCounter host;
    processor.addListener(&host);
    openEditor();
    pumpMessages(50);
    EXPECT_TRUE(host.begins.empty()) << "opening the window must not touch any parameter";

    const auto indexOf = [this](const juce::String& id)
    { return processor.parameters.getParameter(id)->getParameterIndex(); };
    click(*main().pedalSelectPanel->bypassButton);
    click(*pedal().cabSimButton[0]);
    auto& gain = *pedal().knobs[0];
    mouseDown(gain);
    mouseUp(gain);
    pumpMessages(20);

    // One begin per press, in press order. The knob's press and release with no drag still count
    // as one gesture.
    EXPECT_EQ(host.begins, (std::vector<int>{indexOf("pbypass"), indexOf("pbutton0"), indexOf("pslider0")}));
    // Equal lists mean each gesture was closed, in the same order it was opened.
    EXPECT_EQ(host.ends, host.begins);
    processor.removeListener(&host);
}

// A pedal panel that records the modulator read-outs the editor hands it.
class ReadoutPanel : public PedalPanel
{
public:
    // The panel claims four sliders and no buttons and draws nothing itself.
    int getNumSliders() override { return 4; }
    int getNumButtons() override { return 0; }
    // Keeps the number of calls, the count passed and the first value. A lastValue of -1 marks a
    // call with no values.
    void setModulatorReadout(const double* values, int numValues) override
    {
        ++calls;
        lastCount = numValues;
        lastValue = numValues > 0 ? values[0] : -1.0;
    }

    int calls = 0;
    int lastCount = 0;
    double lastValue = -1.0;
};

// A static local, so the configuration outlives every editor built on it. The factory ignores the
// parameter state and the strings.
const EditorConfiguration& readoutPanelConfiguration()
{
    static const EditorConfiguration configuration{
        testEditorArtwork(),
        [](juce::AudioProcessorValueTreeState&, const PedalParameterStrings&)
        { return std::unique_ptr<PedalPanel>(std::make_unique<ReadoutPanel>()); },
    };
    return configuration;
}

// The phaser processor has a modulator, so each tick hands the panel exactly one read-out value.
// With no audio processed that value is 0.
TEST(ModulatorReadout, EveryTickPassesTheModulatorsReadoutToThePedalPanel)
{
    ZelvoksAudioProcessor phaser(phaserTestConfiguration());
    ZelvoksAudioProcessorEditor editor(phaser, readoutPanelConfiguration());
    auto& panel = dynamic_cast<ReadoutPanel&>(*editor.getMainPanel().pedalPanel);
    editor.timerCallback();
    editor.timerCallback();
    EXPECT_EQ(panel.calls, 2);
    EXPECT_EQ(panel.lastCount, 1);
    EXPECT_EQ(panel.lastValue, 0.0); // the recording modulator writes nothing: the tick's own 0
}

// The distortion processor has no modulator, so a tick must not call setModulatorReadout at all.
// The editor is built directly so it can use the recording panel.
TEST_F(EditorTest, PluginWithoutModulatorPassesNoReadout)
{
    editor = std::make_unique<ZelvoksAudioProcessorEditor>(processor, readoutPanelConfiguration());
    editor->timerCallback();
    EXPECT_EQ(dynamic_cast<ReadoutPanel&>(*main().pedalPanel).calls, 0);
}

// JUCE's image cache drops an image that nobody else holds 5 s after its last use, and the next
// paint decodes it again (releaseUnusedImages drops them at once, as the timeout does). An open
// window keeps every image it has drawn, and gives them up when it closes.
TEST_F(EditorTest, OpenWindowKeepsTheImagesItDrewDecoded)
{
    // The 17 images the window paints: the nine editor images and the eight pedal images.
    const auto& art = testEditorArtwork();
    const auto& gvis = testGVISArtwork();
    const EmbeddedImage drawn[] = {art.background,  art.inputKnob, art.outputKnob,   art.meterInL,   art.meterInR,
                                   art.meterOutL,   art.meterOutR, art.bypassButton, art.infoButton, gvis.knobs[0],
                                   gvis.knobs[1],   gvis.knobs[2], gvis.knobs[3],    gvis.knobs[4],  gvis.cabSimSwitch,
                                   gvis.footswitch, gvis.statusLed};
    // The cache is looked up by the image data's address used as the hash code. That key is why
    // the test images must never be freed.
    const auto cached = [](const EmbeddedImage& image)
    { return juce::ImageCache::getFromHashCode((juce::int64)(juce::pointer_sized_int) image.data).isValid(); };

    // After one paint and an explicit release, any image the window did not hold itself would
    // already be gone.
    openEditor();
    render(*editor);
    juce::ImageCache::releaseUnusedImages();
    for (const auto& image : drawn)
        EXPECT_TRUE(cached(image)) << "image " << &image - drawn << " was dropped while the window is open";

    // Once the editor is destroyed nothing holds the images, so the same release must drop every
    // one of them.
    editor.reset();
    juce::ImageCache::releaseUnusedImages();
    for (const auto& image : drawn)
        EXPECT_FALSE(cached(image)) << "image " << &image - drawn << " is still held after the window closed";
}

// While the overlay is shown, the fade panel takes (240, 650) below the info panel and (20, 20)
// above-left of it. (240, 300) lies inside the info panel's 45..435 x 36..636 area and reaches it
// or one of its children.
TEST_F(EditorTest, DimmedAreaTakesTheClicksWhileTheOverlayIsShown)
{
    openEditor();
    main().infoPanel->show(true);
    EXPECT_TRUE(main().fadePanel->isVisible());
    EXPECT_EQ(main().getComponentAt(240, 650), main().fadePanel.get());
    EXPECT_EQ(main().getComponentAt(20, 20), main().fadePanel.get());
    auto* insideOverlay = main().getComponentAt(240, 300);
    EXPECT_TRUE(insideOverlay == main().infoPanel.get() || main().infoPanel->isParentOf(insideOverlay));
}
} // namespace
