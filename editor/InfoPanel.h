// The info overlay (size and places in EditorLayout.h): product title and version, platform,
// plug-in format and sample rate, the copyright notice, and four buttons (maker's web site,
// tooltips on/off, support page, close). Shown above the dimming fade panel; the close button or
// Escape (without shift, ctrl or alt) hides it. Message thread only.
#pragma once

#include "EditorArtwork.h"
#include "ZWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainPanel;

namespace stompvault
{
// The plug-in format of the most recently built processor: "VST3", "Audio Unit", "AUv3" or
// "Standalone"; empty for any other wrapper type.
juce::String pluginFormatName();

// The platform the plug-in was built for, e.g. "Linux 64 bit".
juce::String platformName();

// The text of the platform line: platformName(), " - " and the format when there is one, then a
// line break and the sample rate printed with no decimals framed by a short text.
juce::String makePlatformText(const juce::String& formatName, double sampleRate);

// The copyright line shown at the bottom of the overlay.
extern const juce::String copyrightNotice;

// The maker's web site and support page: fixed https addresses, made only of characters that no
// shell or browser opener would read as anything but the address.
extern const juce::String websiteAddress;
extern const juce::String supportAddress;
} // namespace stompvault

class InfoPanel : public juce::Component, public juce::KeyListener
{
public:
    // Takes the images and the product title from the main panel.
    explicit InfoPanel(MainPanel& mainPanel);
    ~InfoPanel() override;

    // true: raises the fade panel and this panel, shows both and takes the keyboard focus when
    // showing; false: the same as closePanels().
    void show(bool shouldShow);
    // Hides this panel and the fade panel and sets the info button to off without notification.
    void closePanels();

    void updateTitleText();
    // Rebuilds the platform line from the main panel's lastSampleRate.
    void updatePlatformText();

    using juce::Component::keyPressed;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    MainPanel& mainPanel;
    ZToggleButton websiteButton;
    ZToggleButton tooltipsButton;
    ZToggleButton supportButton;
    ZToggleButton closeButton;
    juce::TextEditor titleText;
    juce::TextEditor platformText;
    juce::TextEditor noticeText;
    LookandFeel_pushButton pushLook;
    LookandFeel_toggleButton toggleLook;
    LookAndFeel_TransparentTextEditor textLook;

private:
    void openWebsite();
    void openSupportPage();
    // Creates the tooltip window when switched on (once), destroys it when switched off.
    void toggleTooltips();
};
