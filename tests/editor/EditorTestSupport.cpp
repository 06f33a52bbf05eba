// Test images, rendering, message pumping and mouse presses for the editor tests.
#include "EditorTestSupport.h"

#include <atomic>
#include <thread>

using namespace stompvault;

namespace
{
// Registers the JUCE environment with googletest during static initialization. googletest takes
// ownership of the object passed in, and the returned pointer is kept only so that the call runs.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

// Keeps every PNG alive for the program's life, at a fixed address.
std::deque<juce::MemoryBlock>& imageStore()
{
    // A deque's emplace_back never moves existing elements, so the pointers returned by
    // makeTestStrip stay valid as more strips are stored. The static store keeps them alive until
    // the program exits.
    static std::deque<juce::MemoryBlock> store;
    return store;
}

juce::MouseEvent mouseEventAt(juce::Component& component, bool down)
{
    // The event sits at the component's centre, with the left button held for a press and no
    // modifiers for a release.
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), centre,
                            down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                            1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, centre, now, 1, false);
}
} // namespace

namespace stompvault
{
// Each pixel records where it came from: red is the frame index y / frameHeight, green is fixed at
// 0x40, and blue is imageId. A 4026-row strip with 66-row frames has 61 frames, red 0 to 60.
EmbeddedImage makeTestStrip(int width, int frameHeight, int height, int imageId)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(
                x, y, juce::Colour(static_cast<juce::uint8>(y / frameHeight), 0x40, static_cast<juce::uint8>(imageId)));
    // The image is encoded as PNG into a new stored block, and the returned EmbeddedImage points
    // straight at that block's data.
    auto& block = imageStore().emplace_back();
    juce::MemoryOutputStream stream(block, false);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    // Flushing puts every written byte in the block, and sets its final size, before the data
    // pointer and size are taken.
    stream.flush();
    return {block.getData(), static_cast<int>(block.getSize())};
}

int frameAt(const juce::Image& image, int x, int y, int imageId)
{
    const auto pixel = image.getPixelAt(x, y);
    // Returns -1 for any pixel that is not fully opaque or not from the strip with this id, such
    // as background, blended edges or another image. Otherwise it returns red, the frame index.
    if (pixel.getAlpha() != 0xff || pixel.getGreen() != 0x40 || pixel.getBlue() != imageId)
        return -1;
    return pixel.getRed();
}

const EditorArtwork& testEditorArtwork()
{
    // Fourteen strips with ids 1 to 14. The static is built once, on the first call.
    static const EditorArtwork artwork{
        makeTestStrip(480, 672, 672, 1),  makeTestStrip(66, 66, 4026, 2),  makeTestStrip(66, 66, 4026, 3),
        makeTestStrip(126, 10, 250, 4),   makeTestStrip(126, 10, 250, 5),  makeTestStrip(126, 10, 250, 6),
        makeTestStrip(126, 10, 250, 7),   makeTestStrip(72, 46, 92, 8),    makeTestStrip(72, 36, 72, 9),
        makeTestStrip(390, 600, 600, 10), makeTestStrip(192, 80, 160, 11), makeTestStrip(192, 72, 144, 12),
        makeTestStrip(192, 72, 144, 13),  makeTestStrip(192, 72, 144, 14),
    };
    return artwork;
}

const GVISArtwork& testGVISArtwork()
{
    // Five knob strips with ids 15 to 19, then ids 20 to 22.
    static const GVISArtwork artwork{
        {makeTestStrip(72, 72, 4392, 15), makeTestStrip(72, 72, 4392, 16), makeTestStrip(72, 72, 4392, 17),
         makeTestStrip(72, 72, 4392, 18), makeTestStrip(72, 72, 4392, 19)},
        makeTestStrip(50, 50, 100, 20),
        makeTestStrip(75, 75, 150, 21),
        makeTestStrip(15, 15, 30, 22),
    };
    return artwork;
}

const EditorConfiguration& testEditorConfiguration()
{
    static const EditorConfiguration configuration{
        testEditorArtwork(),
        [](juce::AudioProcessorValueTreeState& parameters, const PedalParameterStrings& strings)
        { return std::unique_ptr<PedalPanel>(std::make_unique<GVISPanel>(parameters, strings, testGVISArtwork())); },
    };
    return configuration;
}

juce::Image render(juce::Component& component)
{
    // The image is at least 1×1, so a component with zero size still renders. It starts fully
    // transparent, so isBlank sees only what was painted.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()), juce::jmax(1, component.getHeight()),
                      true, juce::SoftwareImageType());
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}

bool isBlank(const juce::Image& image)
{
    // An image is blank only when every pixel has zero alpha.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

void runOnOtherThreadWithMessageLock(const std::function<void()>& work)
{
    // The worker thread takes the message manager lock while this thread keeps dispatching
    // messages. Without that dispatching, the lock request could not be granted while this thread
    // waits.
    std::atomic<bool> finished{false};
    std::thread thread(
        [&]
        {
            {
                const juce::MessageManagerLock lock;
                work();
            }
            // finished is set only after the lock's scope closes, so the loop stops only once the
            // lock is released.
            finished = true;
        });
    while (!finished)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    thread.join();
}

void buildAndDropEditorOffTheMessageThread(std::unique_ptr<ZelvoksAudioProcessorEditor>& editor,
                                           ZelvoksAudioProcessor& processor, const EditorConfiguration& configuration,
                                           OffThreadDrop drop)
{
    const auto build = [&] { editor = std::make_unique<ZelvoksAudioProcessorEditor>(processor, configuration); };
    for (int round = 0; round < 2; ++round)
    {
        if (drop == OffThreadDrop::beforeMessagesRan)
        {
            // Building and dropping happen under one lock, so any messages the constructor posted
            // can only be dispatched after the editor is gone.
            runOnOtherThreadWithMessageLock([&] { build(), editor.reset(); });
        }
        else
        {
            // The editor is built under one lock and dropped under another. The 100 ms pump
            // between them lets its posted messages run while it is alive.
            runOnOtherThreadWithMessageLock(build);
            pumpMessages(100);
            runOnOtherThreadWithMessageLock([&] { editor.reset(); });
        }
    }
    // Delayed messages from the last editor come due after no editor is left.
    pumpMessages(100);
}

std::string offThreadDropName(const ::testing::TestParamInfo<OffThreadDrop>& testInfo)
{
    return testInfo.param == OffThreadDrop::afterMessagesRan ? "DroppedAfterMessagesRan" : "DroppedBeforeMessagesRan";
}

HostRecorder::HostRecorder(juce::AudioProcessor& processorToWatch) : processor(processorToWatch)
{
    processor.addListener(this);
}

HostRecorder::~HostRecorder()
{
    processor.removeListener(this);
}

void HostRecorder::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value)
{
    // Records the parameter ID and the new value with 7 decimal places, for example
    // "inlevel=0.1000000".
    events.push_back(idOf(index) + "=" + juce::String(value, 7).toStdString());
}

void HostRecorder::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    events.push_back("begin " + idOf(index));
}

void HostRecorder::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    events.push_back("end " + idOf(index));
}

std::string HostRecorder::idOf(int index)
{
    const auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*>(processor.getParameters()[index]);
    // Parameters without an ID are recorded as "?".
    return parameter != nullptr ? parameter->paramID.toStdString() : "?";
}

std::vector<float> setEveryParameterAwayFromDefault(juce::AudioProcessor& processor)
{
    const auto& all = processor.getParameters();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* parameter = all[i];
        // Never 0.5, the value a freshly built control shows before its attachment.
        const bool isSwitch = parameter->getNumSteps() == 2;
        // Two-step parameters are set to 1 and the others to 0.1 + 0.07 i, so index 2 gets 0.24.
        parameter->setValueNotifyingHost(isSwitch ? 1.0f : 0.1f + 0.07f * static_cast<float>(i));
    }
    // The values are read back instead of returned as set, so callers compare against what the
    // parameters actually hold.
    return parameterValues(processor);
}

std::vector<float> parameterValues(juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

void mouseDown(juce::Component& component)
{
    // Calls the component's handler directly with a synthetic event, without going through the
    // desktop's mouse dispatch.
    component.mouseDown(mouseEventAt(component, true));
}

void mouseUp(juce::Component& component)
{
    component.mouseUp(mouseEventAt(component, false));
}

void click(juce::Component& component)
{
    mouseDown(component);
    mouseUp(component);
}

EditorFixture::EditorFixture() : processor(distortionTestConfiguration())
{
}

EditorFixture::~EditorFixture()
{
    // The editor is destroyed in the destructor body, before any fixture member, so it never
    // outlives the processor it refers to.
    editor.reset();
}

void EditorFixture::openEditor()
{
    // unique_ptr assignment builds the new editor first and only then destroys any previous one.
    editor = std::make_unique<ZelvoksAudioProcessorEditor>(processor, testEditorConfiguration());
}
} // namespace stompvault
