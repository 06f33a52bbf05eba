// A built plug-in bundle as a DAW runs it: loaded through JUCE's VST3 hosting, audio played
// through it on an audio thread, its editor created by the hosted instance and shown in a
// top-level window of the host, in which JUCE's hosting embeds the plug-in's own X window. Also
// the places on the pedal board a user clicks or hovers.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <thread>

namespace stompvault::editorhost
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
const juce::Point<int> pedalBody{20, 400};       // the pedal panel where it has no control
const juce::Point<int> bypassButton{240, 90};    // pedal-select strip, upper button
const juce::Point<int> dimmedArea{20, 20};       // outside the info overlay, dimmed while it is open
const juce::Rectangle<int> inputKnobArea{88, 96, 66, 66};
const juce::Rectangle<int> infoOverlay{45, 36, 390, 600};
const juce::Rectangle<int> inputMeters{60, 54, 126, 19};   // both strips of the input panel
const juce::Rectangle<int> outputMeters{294, 54, 126, 19}; // both strips of the output panel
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
