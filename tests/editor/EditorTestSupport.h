// Shared fixtures of the editor tests: synthetic filmstrips whose every frame is one flat colour
// that encodes the frame index (red) and the image (blue), rendering into images, a message pump
// and hand-made mouse presses. The images live for the whole program: JUCE's image cache keys
// images by their data address, so the bytes must never be freed and reused.
#pragma once

#include "GVISPanel.h"
#include "MessagePump.h"
#include "ShellTestSupport.h"
#include "ZelvoksAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stompvault
{
// Test names of a table of cases whose rows carry a `name`.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& testInfo)
{
    return testInfo.param.name;
}

// An opaque PNG of `width` x `height` made of frames `frameHeight` tall; the pixels of frame k
// are (red k, green 0x40, blue `imageId`). Rows below the last whole frame take the next index.
EmbeddedImage makeTestStrip(int width, int frameHeight, int height, int imageId);

// The frame index a pixel shows, or -1 when nothing opaque of image `imageId` was drawn there.
int frameAt(const juce::Image& image, int x, int y, int imageId);

// Test images for every editor image, ids 1..22 in declaration order.
const EditorArtwork& testEditorArtwork();
const GVISArtwork& testGVISArtwork();

// Image ids of a few test images, for frameAt.
constexpr int backgroundImageId = 1;
constexpr int inputKnobImageId = 2;
constexpr int outputKnobImageId = 3;
constexpr int meterInLImageId = 4;
constexpr int meterInRImageId = 5;
constexpr int meterOutLImageId = 6;
constexpr int meterOutRImageId = 7;
constexpr int bypassButtonImageId = 8;
constexpr int infoButtonImageId = 9;
constexpr int gvisKnobImageId = 15; // 15..19: Gain, Bass, Middle, Treble, Level
constexpr int cabSimImageId = 20;
constexpr int footswitchImageId = 21;
constexpr int statusLedImageId = 22;

// The editor of a distortion plug-in on the test images.
const EditorConfiguration& testEditorConfiguration();

// What `component` looks like on its own, drawn on a transparent image of its size.
juce::Image render(juce::Component& component);

// True when no pixel of `image` has been drawn.
bool isBlank(const juce::Image& image);

// Runs `work` on a thread of its own that holds the message manager's lock, as the plug-in client
// does when a host builds or drops a window from a thread that is not the message thread, while
// this thread (the message thread) serves the lock; returns once `work` has finished.
void runOnOtherThreadWithMessageLock(const std::function<void()>& work);

// How a host that is not on the message thread builds and drops a window (twice, as a host that
// asks whether there is one does): each step on a thread of its own holding the message lock, with
// the message loop running between the steps, or with the window dropped before any message ran.
enum class OffThreadDrop
{
    afterMessagesRan,
    beforeMessagesRan
};
void buildAndDropEditorOffTheMessageThread(std::unique_ptr<ZelvoksAudioProcessorEditor>& editor,
                                           ZelvoksAudioProcessor& processor, const EditorConfiguration& configuration,
                                           OffThreadDrop drop);
std::string offThreadDropName(const ::testing::TestParamInfo<OffThreadDrop>& testInfo);

// Presses and releases the left mouse button over the centre of `component`.
void mouseDown(juce::Component& component);
void mouseUp(juce::Component& component);
void click(juce::Component& component);

// Counts the change gestures a host sees.
class GestureCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        begins.push_back(index);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { ends.push_back(index); }

    std::vector<int> begins;
    std::vector<int> ends;
};

// Every parameter change and change gesture a host is told about, in order, as text
// ("begin id", "id=value", "end id"). Read `events` only while no other thread reports.
class HostRecorder : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder(juce::AudioProcessor& processorToWatch);
    ~HostRecorder() override;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

    std::vector<std::string> events;

private:
    std::string idOf(int index);

    juce::AudioProcessor& processor;
};

// Sets every parameter away from its default through the host's road (floats to distinct values
// between 0.1 and 0.9, switches on) and returns the values, in parameter order.
std::vector<float> setEveryParameterAwayFromDefault(juce::AudioProcessor& processor);
std::vector<float> parameterValues(juce::AudioProcessor& processor);

// A distortion-configured processor (recording pedals) with its editor on the test images.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture();
    ~EditorFixture() override;

    void openEditor();
    MainPanel& main() { return editor->getMainPanel(); }
    GVISPanel& pedal() { return dynamic_cast<GVISPanel&>(*main().pedalPanel); }
    float parameterValue(const juce::String& id) { return processor.parameters.getParameter(id)->getValue(); }

    ZelvoksAudioProcessor processor;
    std::unique_ptr<ZelvoksAudioProcessorEditor> editor;
};
} // namespace stompvault
