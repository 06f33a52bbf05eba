// The info overlay: opening after the info button's delay, closing, Escape, tooltips switch,
// texts and the maker's addresses.
#include "EditorTestSupport.h"
#include "StandInBrowser.h"

using namespace stompvault;

namespace
{
using InfoPanelTest = EditorFixture;

TEST_F(InfoPanelTest, OverlayAppearsOnlyAfterTheDelay)
{
    // The button toggles on the press itself, but the overlay waits out infoOverlayDelayMs. The
    // extra 80 ms is slack for the message loop.
    openEditor();
    auto& infoButton = *main().pedalSelectPanel->infoButton;
    mouseDown(infoButton);
    EXPECT_TRUE(infoButton.getToggleState());
    EXPECT_FALSE(main().infoPanel->isVisible());
    pumpMessages(infoOverlayDelayMs + 80);
    EXPECT_TRUE(main().infoPanel->isVisible());
    EXPECT_TRUE(main().fadePanel->isVisible());
    EXPECT_TRUE(infoButton.getToggleState());
    // Only the pedal-select panel is rendered, so the coordinates are its own. The info button at
    // editor (204, 114) minus the panel's (197, 30) gives (7, 84), plus half of 72 x 36.
    EXPECT_EQ(frameAt(render(*main().pedalSelectPanel), 7 + 36, 84 + 18, infoButtonImageId), 1);
}

// The second click turns the button off again before the delay ends. The overlay still appears,
// and the button must stay off.
TEST_F(InfoPanelTest, TwoQuickPressesShowTheOverlayWithTheButtonOff)
{
    openEditor();
    auto& infoButton = *main().pedalSelectPanel->infoButton;
    click(infoButton);
    click(infoButton);
    pumpMessages(infoOverlayDelayMs + 80);
    EXPECT_TRUE(main().infoPanel->isVisible());
    EXPECT_FALSE(infoButton.getToggleState());
}

TEST_F(InfoPanelTest, ClosingTheWindowWithinTheDelayIsSafe)
{
    // Under AddressSanitizer a delayed call into the destroyed main panel would be reported.
    openEditor();
    click(*main().pedalSelectPanel->infoButton);
    editor.reset();
    pumpMessages(infoOverlayDelayMs + 80);
    SUCCEED();
}

// Closing clears the overlay, the fade and the info button together. Pumping past the delay again
// shows that no pending open brings the overlay back.
TEST_F(InfoPanelTest, ClosingResetsTheInfoButtonWithoutReopening)
{
    openEditor();
    click(*main().pedalSelectPanel->infoButton);
    pumpMessages(infoOverlayDelayMs + 80);
    ASSERT_TRUE(main().infoPanel->isVisible());

    click(main().infoPanel->closeButton);
    EXPECT_FALSE(main().infoPanel->isVisible());
    EXPECT_FALSE(main().fadePanel->isVisible());
    EXPECT_FALSE(main().pedalSelectPanel->infoButton->getToggleState());
    pumpMessages(infoOverlayDelayMs + 80);
    EXPECT_FALSE(main().infoPanel->isVisible());
}

// One Escape variant: the modifier flags and whether the overlay should close.
struct EscapeCase
{
    const char* name;
    int modifiers;
    bool closes;
};

class EscapeKey : public EditorFixture, public ::testing::WithParamInterface<EscapeCase>
{
};

// The second argument of keyPressed is the component whose listener list reported the key. Only
// plain Escape reported from the info panel itself closes it and its fade panel.
TEST_P(EscapeKey, ClosesOnlyWithoutModifiers)
{
    openEditor();
    auto& info = *main().infoPanel;
    info.show(true);
    const juce::KeyPress escape(juce::KeyPress::escapeKey, juce::ModifierKeys(GetParam().modifiers), 0);
    EXPECT_EQ(info.keyPressed(escape, &info), GetParam().closes);
    EXPECT_EQ(info.isVisible(), !GetParam().closes);
    EXPECT_EQ(main().fadePanel->isVisible(), !GetParam().closes);
    // Escape from another component's listener list is not this panel's.
    info.show(true);
    EXPECT_FALSE(info.keyPressed(escape, main().pedalPanel.get()));
}

INSTANTIATE_TEST_SUITE_P(Modifiers, EscapeKey,
                         ::testing::Values(EscapeCase{"Plain", 0, true},
                                           EscapeCase{"Shift", juce::ModifierKeys::shiftModifier, false},
                                           EscapeCase{"Ctrl", juce::ModifierKeys::ctrlModifier, false},
                                           EscapeCase{"Alt", juce::ModifierKeys::altModifier, false}),
                         caseName<EscapeCase>);

// The text lines must return false, so Escape goes on to the panel's own handler.
TEST_F(InfoPanelTest, TextLinesLeaveEscapeToThePanel)
{
    openEditor();
    auto& info = *main().infoPanel;
    for (auto* text : {&info.titleText, &info.platformText, &info.noticeText})
        EXPECT_FALSE(text->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
}

// The tooltips button acts on press. The window is created under the main panel and uses the main
// panel's tooltipLook.
TEST_F(InfoPanelTest, TooltipWindowIsCreatedOnceAndDestroyed)
{
    openEditor();
    auto& m = main();
    auto& tooltips = m.infoPanel->tooltipsButton;
    ASSERT_EQ(m.tooltipWindow, nullptr);

    mouseDown(tooltips);
    ASSERT_NE(m.tooltipWindow, nullptr);
    auto* window = m.tooltipWindow.get();
    EXPECT_EQ(window->getParentComponent(), &m);
    EXPECT_EQ(&window->getLookAndFeel(), &m.tooltipLook);
    mouseUp(tooltips);

    // Calling onClick directly while the button is on must reuse the existing window, not make a
    // second one.
    tooltips.onClick(); // switched on again while a window exists
    EXPECT_EQ(m.tooltipWindow.get(), window);

    click(tooltips);
    EXPECT_EQ(m.tooltipWindow, nullptr);
    // Turning it off when there is no window leaves the pointer null.
    tooltips.onClick(); // switched off with no window
    EXPECT_EQ(m.tooltipWindow, nullptr);

    // The window is left on, so tearing down the fixture checks that destroying the main panel
    // also destroys it.
    click(tooltips); // the main panel destroys a window left on
    EXPECT_NE(m.tooltipWindow, nullptr);
}

// Each press on WEB SITE or SUPPORT starts the browser opener with the fixed address as its one
// argument, and leaves no process behind in the host, running or defunct.
TEST_F(InfoPanelTest, WebLinksOpenTheirAddressAndLeaveNoProcessBehind)
{
    StandInBrowser browser;
    openEditor();
    auto& info = *main().infoPanel;
    const int childrenBefore = childProcessCount();

    constexpr int rounds = 3;
    juce::StringArray expected;
    for (int round = 0; round < rounds; ++round)
    {
        click(info.websiteButton);
        click(info.supportButton);
        expected.add("1 [" + websiteAddress + "]");
        expected.add("1 [" + supportAddress + "]");
    }
    // Sorted, because the launches run on their own and may finish in any order.
    expected.sort(false);

    // Generous: the launches run on their own; a process left behind stays for good.
    for (int waited = 0; waited < 20000; waited += 50)
    {
        if (browser.launches().size() >= expected.size() && childProcessCount() == childrenBefore)
            break;
        pumpMessages(50);
    }
    EXPECT_EQ(browser.launches().joinIntoString("\n").toStdString(), expected.joinIntoString("\n").toStdString());
    EXPECT_EQ(childProcessCount(), childrenBefore);
}

TEST_F(InfoPanelTest, TextLinesAtOpen)
{
    // exchange switches to VST3 and keeps the previous type, so it can be restored at the end. The
    // sample rate reads 0 because nothing has been prepared yet.
    const int previousWrapper = currentWrapperType.exchange(juce::AudioProcessor::wrapperType_VST3);
    openEditor();
    auto& info = *main().infoPanel;
    EXPECT_EQ(info.titleText.getText(), juce::String("Test - Distortion 1.3.1\n"));
    EXPECT_EQ(info.platformText.getText(), juce::String("Linux 64 bit - VST3\nSample rate: 0 Hz"));
    EXPECT_TRUE(info.noticeText.getText().startsWith(juce::CharPointer_UTF8("\xc2\xa9 2026 Quorvan")));
    EXPECT_TRUE(info.noticeText.getText().contains("GPL"));
    currentWrapperType = previousWrapper;
}

// juce::String(rate, 0) drops the decimals, so 44100.0 must appear as "44100". Each tick must
// record the new rate and rewrite the line.
TEST_F(InfoPanelTest, PlatformLineFollowsTheSampleRateWithinOneTick)
{
    openEditor();
    auto& info = *main().infoPanel;
    for (const double rate : {44100.0, 96000.0, 48000.0})
    {
        processor.setRateAndBufferSizeDetails(rate, 512);
        processor.prepareToPlay(rate, 512);
        editor->timerCallback();
        EXPECT_EQ(main().lastSampleRate, rate);
        EXPECT_TRUE(info.platformText.getText().endsWith("Sample rate: " + juce::String(rate, 0) + " Hz"))
            << info.platformText.getText();
    }
    // An unchanged rate leaves the text alone.
    info.platformText.setText("untouched", false);
    editor->timerCallback();
    EXPECT_EQ(info.platformText.getText(), juce::String("untouched"));
}

// VST and undefined wrappers give an empty format name.
TEST(PluginFormatName, NamesTheWrapperType)
{
    const struct
    {
        juce::AudioProcessor::WrapperType type;
        const char* name;
    } cases[] = {
        {juce::AudioProcessor::wrapperType_VST3, "VST3"},
        {juce::AudioProcessor::wrapperType_AudioUnit, "Audio Unit"},
        {juce::AudioProcessor::wrapperType_AudioUnitv3, "AUv3"},
        {juce::AudioProcessor::wrapperType_Standalone, "Standalone"},
        {juce::AudioProcessor::wrapperType_VST, ""},
        {juce::AudioProcessor::wrapperType_Undefined, ""},
    };
    const int previous = currentWrapperType.load();
    for (const auto& c : cases)
    {
        currentWrapperType = c.type;
        EXPECT_EQ(pluginFormatName(), juce::String(c.name)) << c.type;
    }
    currentWrapperType = previous;

    EXPECT_EQ(platformName(), juce::String("Linux 64 bit"));
    // With an empty format name the line has no separator part, unlike "Linux 64 bit - VST3".
    EXPECT_EQ(makePlatformText({}, 48000.0), juce::String("Linux 64 bit\nSample rate: 48000 Hz"));
}

// The allowed characters leave out spaces, quotes, ampersands and every other sign a shell treats
// specially. The URL round-trip checks that juce::URL keeps each address exactly as it is written.
TEST(MakerAddresses, AreFixedHttpsAddressesNoShellInterprets)
{
    for (const auto& address : {websiteAddress, supportAddress})
    {
        EXPECT_TRUE(address.startsWith("https://quorvan.example")) << address;
        EXPECT_TRUE(address.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:/.-_"))
            << address;
        EXPECT_TRUE(juce::URL::isProbablyAWebsiteURL(address)) << address;
        EXPECT_EQ(juce::URL(address).toString(true), address);
    }
    EXPECT_LE(websiteAddress.length(), 23);
    EXPECT_LE(supportAddress.length(), 36);
    EXPECT_NE(websiteAddress, supportAddress);
}
} // namespace
