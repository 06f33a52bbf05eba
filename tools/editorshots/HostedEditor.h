// A built plug-in bundle as a DAW runs it: loaded through JUCE's VST3 hosting, audio played
// through it on an audio thread, its editor created by the hosted instance and shown in a
// top-level window of the host, in which JUCE's hosting embeds the plug-in's own X window. Also
// the places on the pedal board a user clicks or hovers.
#pragma once

#include "EditorLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <thread>

namespace stompvault::editorhost
{
// Where a user finds things on the board, in editor pixels: the window's layout (EditorLayout.h)
// read as places to click and hover. Controls are found at their centres; the overlay's buttons
// in window coordinates.
namespace board
{
inline constexpr int width = layout::windowWidth;
inline constexpr int height = layout::windowHeight;
inline const juce::Point<int> infoButton = layout::infoButton.getCentre();     // pedal-select strip, lower button
inline const juce::Point<int> bypassButton = layout::bypassButton.getCentre(); // pedal-select strip, upper button
inline const juce::Point<int> inputKnob = layout::inputKnob.getCentre();       // on every plug-in's board
inline const juce::Rectangle<int> inputKnobArea = layout::inputKnob;
inline const juce::Rectangle<int> infoOverlay = layout::infoPanel;
inline const juce::Point<int> tooltipsButton = layout::infoTooltips.getCentre() + infoOverlay.getPosition();
inline const juce::Point<int> closeButton = layout::infoClose.getCentre() + infoOverlay.getPosition();
inline const juce::Rectangle<int> inputMeters = layout::meterInL.getUnion(layout::meterInR);    // both strips
inline const juce::Rectangle<int> outputMeters = layout::meterOutL.getUnion(layout::meterOutR); // both strips
// Places without a control: the pedal panel where it has none, and a corner outside the info
// overlay, dimmed while the overlay is open.
inline const juce::Point<int> pedalBody{20, 400};
inline const juce::Point<int> dimmedArea{20, 20};
} // namespace board

// The sample rate and block size the tools and tests play plug-ins at.
constexpr double hostSampleRate = 48000.0;
constexpr int hostBlockSize = 512;

// Loads the bundle's one plug-in and prepares it for stereo processing. Message thread only.
// Returns null with `error` set when the bundle does not load.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin(const juce::String& bundlePath, double sampleRate, int blockSize,
                                                      juce::String& error);

// Plays a 220 Hz sine through the instance in stereo blocks of hostBlockSize at hostSampleRate
// (prepared so by loadPlugin) on a thread of its own, at about the real-time pace, as a host's audio thread
// would. The constructor first plays `leadSeconds` of the sine at `amplitude` at once, on the
// calling thread, as fast as it runs: what follows the audio over seconds (meters aside), such as
// the phaser's rate glide, has then settled. Nothing else may process the instance meanwhile.
class AudioThread
{
public:
    explicit AudioThread(juce::AudioPluginInstance& instanceToPlay, float amplitude = 0.0f, double leadSeconds = 0.0);
    ~AudioThread();

    void setAmplitude(float amplitude) { level = amplitude; }
    int blocksPlayed() const { return blocks.load(); }
    bool allOutputFinite() const { return finite.load(); }

private:
    void playBlock();

    juce::AudioPluginInstance& instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double phase = 0.0;
    std::atomic<bool> running{true};
    std::atomic<float> level;
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::thread thread;
};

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
} // namespace stompvault::editorhost
