// The info overlay: texts, links, tooltips switch and closing.
#include "InfoPanel.h"

#include "BrowserLauncher.h"
#include "EditorFont.h"
#include "EditorLayout.h"
#include "MainPanel.h"
#include "ZelvoksAudioProcessor.h"

namespace stompvault
{
// The literal holds UTF-8 bytes, so it is wrapped in CharPointer_UTF8 for the String to read them
// as UTF-8 and not as plain ASCII.
const juce::String copyrightNotice{juce::CharPointer_UTF8("\xc2\xa9 2026 " STOMPVAULT_MAKER ", GNU GPL version 3")};
const juce::String websiteAddress{STOMPVAULT_WEBSITE};
// The support page is the web site address with "/support" appended by literal concatenation at
// compile time.
const juce::String supportAddress{STOMPVAULT_WEBSITE "/support"};
} // namespace stompvault

namespace
{
// Passed to the TooltipWindow as the pause, in milliseconds, before a tip appears once the pointer
// rests on a control.
constexpr int tooltipDelayMs = 200;
constexpr float infoTextHeight = 14.0f;
// Resolved through makeEditorFont, so where no typeface of this name is installed the texts use
// the fallback typeface.
const juce::String infoTypeface{"Arial"};
} // namespace

namespace stompvault
{
juce::String pluginFormatName()
{
    // currentWrapperType is read with an atomic load; any wrapper type not listed falls to
    // default, and makePlatformText then drops the format part.
    switch (currentWrapperType.load())
    {
        case juce::AudioProcessor::wrapperType_VST3: return "VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit: return "Audio Unit";
        case juce::AudioProcessor::wrapperType_AudioUnitv3: return "AUv3";
        case juce::AudioProcessor::wrapperType_Standalone: return "Standalone";
        default: return {};
    }
}

juce::String platformName()
{
#if JUCE_LINUX
    const juce::String system{"Linux"};
#elif JUCE_WINDOWS
    const juce::String system{"Windows"};
#elif JUCE_MAC
    const juce::String system{"macOS"};
#else
    const juce::String system{"Unknown system"};
#endif
    // The bit count comes from the pointer size: with 8-byte pointers it is 8 * 8 = 64, giving
    // "Linux 64 bit" on a Linux build.
    return system + " " + juce::String(static_cast<int>(sizeof(void*) * 8)) + " bit";
}

juce::String makePlatformText(const juce::String& formatName, double sampleRate)
{
    juce::String text = platformName();
    // With an empty format no separator is written, so the first line is the platform alone.
    if (formatName.isNotEmpty())
        text << " - " << formatName;
    text << "\n"
         << "Sample rate: " << juce::String(sampleRate, 0) << " Hz";
    return text;
}
} // namespace stompvault

InfoPanel::InfoPanel(MainPanel& owner) : mainPanel(owner)
{
    const stompvault::EditorArtwork& artwork = mainPanel.artwork;

    // The website, support and close buttons keep no state: a click does not toggle them and they
    // fire on release, so a press dragged off the button does nothing.
    const auto setUpMomentary =
        [this](ZToggleButton& button, const stompvault::EmbeddedImage& image, const char* tooltip)
    {
        button.setClickingTogglesState(false);
        button.setTriggeredOnMouseDown(false);
        button.setTooltip(tooltip);
        button.setImage(image);
        button.setLookAndFeel(&pushLook);
        addAndMakeVisible(button);
    };

    setUpMomentary(websiteButton, artwork.websiteButton, "Visit the " STOMPVAULT_MAKER " website");
    websiteButton.onClick = [this] { openWebsite(); };

    // The tooltips switch toggles on press, so its state has already flipped when onClick runs and
    // toggleTooltips reads the new state.
    tooltipsButton.setClickingTogglesState(true);
    tooltipsButton.setTriggeredOnMouseDown(true);
    tooltipsButton.setTooltip("Show or hide these help texts over the controls");
    tooltipsButton.setImage(artwork.tooltipsButton);
    tooltipsButton.setLookAndFeel(&toggleLook);
    tooltipsButton.onClick = [this] { toggleTooltips(); };
    addAndMakeVisible(tooltipsButton);

    setUpMomentary(supportButton, artwork.supportButton, "Open the support page");
    supportButton.onClick = [this] { openSupportPage(); };

    setUpMomentary(closeButton, artwork.closeButton, "Close this panel");
    closeButton.onClick = [this] { closePanels(); };

    const juce::Font font = stompvault::makeEditorFont(infoTypeface, infoTextHeight, juce::Font::bold);
    for (auto* text : {&titleText, &platformText, &noticeText})
    {
        // The title and platform texts hold line breaks and need several lines; the notice is a
        // single line.
        text->setMultiLine(text != &noticeText);
        // Read-only, with no caret, scrollbars or popup menu, the editors act as plain labels.
        text->setReadOnly(true);
        text->setCaretVisible(false);
        text->setScrollbarsShown(false);
        text->setPopupMenuEnabled(false);
        // Escape must reach the panel's key listener even while a text line has the focus.
        text->setEscapeAndReturnKeysConsumed(false);
        text->setAlwaysOnTop(true);
        text->setMouseCursor(juce::MouseCursor::NormalCursor);
        text->setLookAndFeel(&textLook);
        text->setJustification(juce::Justification::centredTop);
        text->setFont(font);
        addAndMakeVisible(*text);
    }

    updateTitleText();
    // lastSampleRate is still 0 at this point, so the line shows 0 Hz until updatePlatformText is
    // called again.
    updatePlatformText();
    noticeText.setText(stompvault::copyrightNotice, false);

    addKeyListener(this);
    // The open overlay holds the keyboard focus (the image buttons take none), so that Escape
    // reaches it and no key reaches anything under the dimming.
    setWantsKeyboardFocus(true);
}

InfoPanel::~InfoPanel()
{
    removeKeyListener(this);
    for (auto* button : {&websiteButton, &tooltipsButton, &supportButton, &closeButton})
        button->setLookAndFeel(nullptr);
    for (auto* text : {&titleText, &platformText, &noticeText})
        text->setLookAndFeel(nullptr);
}

void InfoPanel::show(bool shouldShow)
{
    if (!shouldShow)
    {
        closePanels();
        return;
    }
    // The fade panel is raised first and this panel after it, so the overlay ends up above the
    // dimming.
    mainPanel.fadePanel->toFront(true);
    mainPanel.fadePanel->setVisible(true);
    toFront(true);
    setVisible(true);
    // Focus is only taken when the panel is actually on screen; before the editor is shown there
    // is nothing to focus.
    if (isShowing())
        grabKeyboardFocus();
}

void InfoPanel::closePanels()
{
    setVisible(false);
    mainPanel.fadePanel->setVisible(false);
    // Without notification no click handler of the info button runs, so closing does not set off a
    // second show or close.
    mainPanel.pedalSelectPanel->infoButton->setToggleState(false, juce::dontSendNotification);
}

void InfoPanel::updateTitleText()
{
    // For a product title "X" and version "1.0" the title reads "X 1.0" followed by a line break.
    titleText.setText(mainPanel.productTitle + " " + pluginVersion + "\n", false);
}

void InfoPanel::updatePlatformText()
{
    platformText.setText(stompvault::makePlatformText(stompvault::pluginFormatName(), mainPanel.lastSampleRate), false);
}

bool InfoPanel::keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent)
{
    const auto modifiers = key.getModifiers();
    // Any other key, or Escape with a modifier held, returns false so the key goes on to other
    // handlers.
    if (originatingComponent == this && key.getKeyCode() == juce::KeyPress::escapeKey && !modifiers.isShiftDown()
        && !modifiers.isCtrlDown() && !modifiers.isAltDown())
    {
        closePanels();
        return true;
    }
    return false;
}

void InfoPanel::toggleTooltips()
{
    auto& window = mainPanel.tooltipWindow;
    if (tooltipsButton.getToggleState())
    {
        // A window is made only when none exists, so repeated switch-ons never stack tooltip
        // windows.
        if (window == nullptr)
        {
            // Owned by the main panel's pointer but parented to the main panel, so tips appear for
            // every control of the editor.
            window = std::make_unique<juce::TooltipWindow>(&mainPanel, tooltipDelayMs);
            window->setLookAndFeel(&mainPanel.tooltipLook);
            // The box lies beside the pointer; were it to take the mouse, moving onto it would
            // hide the tip for good and the box would swallow clicks meant for the control.
            window->setInterceptsMouseClicks(false, false);
        }
    }
    else if (window != nullptr)
    {
        // The look is detached before the window is destroyed, in the same order as in MainPanel's
        // destructor.
        window->setLookAndFeel(nullptr);
        window.reset();
    }
}

void InfoPanel::openWebsite()
{
    // The result is ignored: with no browser opener found the click simply does nothing.
    stompvault::openInBrowser(stompvault::websiteAddress);
}

void InfoPanel::openSupportPage()
{
    stompvault::openInBrowser(stompvault::supportAddress);
}

void InfoPanel::paint(juce::Graphics& g)
{
    const juce::Image image = stompvault::loadEmbeddedImage(mainPanel.artwork.infoBackground);
    // An image that is missing or does not decode leaves the panel unpainted; its children still
    // draw.
    if (image.isValid())
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, getWidth(), getHeight());
}

void InfoPanel::resized()
{
    namespace layout = stompvault::layout;
    // All places are fixed rectangles from the layout; none depends on the panel's current size.
    titleText.setBounds(layout::infoTitleText);
    platformText.setBounds(layout::infoPlatformText);
    noticeText.setBounds(layout::infoNoticeText);
    websiteButton.setBounds(layout::infoWebsite);
    tooltipsButton.setBounds(layout::infoTooltips);
    supportButton.setBounds(layout::infoSupport);
    closeButton.setBounds(layout::infoClose);
}
