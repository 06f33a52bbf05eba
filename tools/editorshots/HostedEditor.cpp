// Loading a bundle and showing its editor in a host window (see HostedEditor.h).
#include "HostedEditor.h"

#include <cmath>

namespace stompvault::editorhost
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin(const juce::String& bundlePath, double sampleRate, int blockSize,
                                                      juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundlePath);
    // Bundles with no plug-in class or with several are rejected; for example, a bundle with two
    // effects yields "found 2".
    if (types.size() != 1)
    {
        error = "expected one plug-in in " + bundlePath + ", found " + juce::String(types.size());
        return nullptr;
    }
    auto instance = format.createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        return nullptr;
    // Two inputs and two outputs match the stereo buffer AudioThread fills, and prepareToPlay
    // follows so the plug-in prepares with that layout.
    instance->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    instance->prepareToPlay(sampleRate, blockSize);
    return instance;
}

namespace
{
constexpr double sineFrequency = 220.0;
} // namespace

AudioThread::AudioThread(juce::AudioPluginInstance& instanceToPlay, float amplitude, double leadSeconds)
        : instance(instanceToPlay), buffer(2, hostBlockSize), level(amplitude)
{
    // The lead is rounded down to whole blocks: 40 s at 48000 Hz in 512-sample blocks is exactly
    // 3750 blocks.
    const auto leadBlocks = (int) (leadSeconds * hostSampleRate / hostBlockSize);
    for (int block = 0; block < leadBlocks; ++block)
        playBlock();
    // The thread starts only after the lead has been played, so the two never process the instance
    // at once.
    thread = std::thread(
        [this]
        {
            while (running)
            {
                playBlock();
                // A 512-sample block lasts about 10.7 ms at 48 kHz, so a 10 ms sleep plus the
                // processing time keeps the pace near real time.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
}

AudioThread::~AudioThread()
{
    // The loop checks running once per block, so the join waits at most one block and one sleep.
    running = false;
    thread.join();
}

void AudioThread::playBlock()
{
    const float amplitude = level.load();
    const double step = 2.0 * juce::MathConstants<double>::pi * sineFrequency / hostSampleRate;
    for (int i = 0; i < hostBlockSize; ++i)
    {
        const auto sample = (float) (amplitude * std::sin(phase));
        buffer.setSample(0, i, sample);
        buffer.setSample(1, i, sample);
        // Wrapping the phase keeps the sine's argument small, so precision holds over long runs.
        phase = std::fmod(phase + step, 2.0 * juce::MathConstants<double>::pi);
    }
    // The plug-in overwrites the buffer in place with its output, and the MIDI buffer stays empty.
    instance.processBlock(buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < hostBlockSize; ++i)
            if (!std::isfinite(buffer.getSample(c, i)))
                finite = false;
    ++blocks;
}

namespace
{
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow(const juce::String& title) : juce::DocumentWindow(title, juce::Colours::black, 0, true) {}

    // Ignoring the close button means the window closes only when EditorWindow is destroyed.
    void closeButtonPressed() override {}
};
} // namespace

EditorWindow::EditorWindow(juce::AudioPluginInstance& instance, juce::Point<int> screenTopLeft)
{
    auto* editor = instance.createEditorIfNeeded();
    if (editor == nullptr)
        return;
    window = std::make_unique<HostWindow>(instance.getName());
    window->setUsingNativeTitleBar(true);
    window->setResizable(false, false);
    // The window takes ownership of the editor and sizes itself to it.
    window->setContentOwned(editor, true);
    window->setTopLeftPosition(screenTopLeft);
    window->setVisible(true);
}

EditorWindow::~EditorWindow()
{
    if (window != nullptr)
        window->clearContentComponent(); // deletes the editor while its window still exists, as hosts do
}

juce::Rectangle<int> EditorWindow::editorScreenBounds() const
{
    if (window == nullptr || window->getContentComponent() == nullptr)
        return {};
    return window->getContentComponent()->getScreenBounds();
}
} // namespace stompvault::editorhost
