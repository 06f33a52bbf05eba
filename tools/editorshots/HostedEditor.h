// A built plug-in bundle as a DAW runs it: loaded through JUCE's VST3 hosting, its editor created
// by the hosted instance and shown in a top-level window of the host, in which JUCE's hosting
// embeds the plug-in's own X window. Also the places on the pedal board a user clicks or hovers.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace editorhost
{
// Where a user finds things on the 480 x 672 board, in editor pixels (centres of the controls).
namespace board
{
constexpr int width = 480;
constexpr int height = 672;
const juce::Point<int> infoButton{240, 132};     // pedal-select strip, lower button
const juce::Point<int> tooltipsButton{243, 367}; // info overlay, second button
const juce::Point<int> closeButton{243, 511};    // info overlay, last button
const juce::Point<int> inputKnob{121, 129};      // input level knob, on every plug-in's board
const juce::Rectangle<int> infoOverlay{45, 36, 390, 600};
const juce::Rectangle<int> inputMeters{60, 54, 126, 19};   // both strips of the input panel
const juce::Rectangle<int> outputMeters{294, 54, 126, 19}; // both strips of the output panel
} // namespace board

// Loads the bundle's one plug-in and prepares it for stereo processing. Message thread only.
// Returns null with `error` set when the bundle does not load.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin(const juce::String& bundlePath, double sampleRate, int blockSize,
                                                      juce::String& error);

// A host window holding the instance's editor. Create and destroy it on the message thread; the
// instance must outlive it.
class EditorWindow
{
public:
    // Asks the instance for its editor (createEditorIfNeeded) and shows it in a new top-level
    // window whose content area starts at `screenTopLeft`. hasEditor() is false when the
    // instance gave none.
    EditorWindow(juce::AudioPluginInstance& instance, juce::Point<int> screenTopLeft);
    ~EditorWindow();

    bool hasEditor() const { return window != nullptr; }

    // The editor's area on the screen (X root-window pixels). Message thread only.
    juce::Rectangle<int> editorScreenBounds() const;

private:
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace editorhost
