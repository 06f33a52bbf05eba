// The editor opened and closed a hundred times on one processor while another thread plays loud
// audio through it, as a host's audio thread does: the real timer ticks between openings, some
// windows close with the info overlay's delayed opening still pending, and the meters must light.
// This program also runs under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
// which turn a use after free, a race on a destroyed panel or a leak into a failure. (The same
// scenario through the built bundles in a real window is in tests/host/EditorWindowTests.cpp.)
#include "EditorTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace stompvault;

namespace
{
// Plays a loud 220 Hz sine through the processor in 512-sample blocks until destroyed.
class AudioThread
{
public:
    explicit AudioThread(ZelvoksAudioProcessor& processorToPlay) : processor(processorToPlay)
    {
        processor.setPlayConfigDetails(2, 2, 48000.0, blockSize);
        processor.prepareToPlay(48000.0, blockSize);
        thread = std::thread([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
        processor.releaseResources();
    }

    int blocksPlayed() const { return blocks.load(); }

private:
    static constexpr int blockSize = 512;

    void run()
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        int sample = 0;
        while (running)
        {
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const auto x =
                    (float) (0.9 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * sample / 48000.0));
                buffer.setSample(0, i, x);
                buffer.setSample(1, i, x);
            }
            processor.processBlock(buffer, midi);
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    ZelvoksAudioProcessor& processor;
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread thread;
};

class EditorLifecycleTest : public EditorFixture
{
protected:
    // Runs the message loop until the input meters show a lit segment or two seconds have passed.
    bool waitForLitMeters()
    {
        for (int waited = 0; waited < 2000; waited += 10)
        {
            const auto& segments = main().inputPanel->meterSegments;
            if (segments[0] > 0 && segments[1] > 0)
                return true;
            pumpMessages(10);
        }
        return false;
    }
};
} // namespace

TEST_F(EditorLifecycleTest, OpensAndClosesAHundredTimesWhileAudioPlays)
{
    AudioThread audio(processor);
    int litRounds = 0;
    for (int round = 1; round <= 100; ++round)
    {
        openEditor();
        editor->setVisible(true);
        if (round % 10 == 0)
        {
            // Close within the overlay's 100 ms delay: its call must not reach the dead panels.
            click(*main().pedalSelectPanel->infoButton);
            pumpMessages(20);
        }
        else if (round % 3 == 0)
        {
            ASSERT_TRUE(waitForLitMeters()) << "round " << round << ": the meters stay dark";
            ++litRounds;
            EXPECT_FALSE(isBlank(render(*editor))) << "round " << round;
        }
        else
        {
            pumpMessages((round % 3) * 30);
        }
        editor.reset();
    }
    pumpMessages(250); // delayed calls of the last windows come due with no window left

    EXPECT_EQ(litRounds, 30);
    EXPECT_GT(audio.blocksPlayed(), 100);
}

// A host may build and drop the window on its own thread, which is not the message thread (the
// plug-in client then holds the message lock for it): with every parameter away from its default,
// no parameter may change and the host may hear of no change or gesture, whether the messages
// that building posted run while the window lives or after it is gone.
class OffThreadWindow : public EditorFixture, public ::testing::WithParamInterface<OffThreadDrop>
{
};

TEST_P(OffThreadWindow, BuildingAndDroppingItTouchesNoParameter)
{
    const auto values = setEveryParameterAwayFromDefault(processor);
    HostRecorder host(processor);
    buildAndDropEditorOffTheMessageThread(editor, processor, testEditorConfiguration(), GetParam());
    EXPECT_EQ(parameterValues(processor), values);
    EXPECT_EQ(host.events, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Drops, OffThreadWindow,
                         ::testing::Values(OffThreadDrop::afterMessagesRan, OffThreadDrop::beforeMessagesRan),
                         offThreadDropName);

TEST_F(EditorLifecycleTest, WindowBuiltOffTheMessageThreadShowsTheParameterValues)
{
    const auto values = setEveryParameterAwayFromDefault(processor);
    runOnOtherThreadWithMessageLock([this] { openEditor(); });
    pumpMessages(100); // the attachments pass the values they found on to the controls
    ASSERT_EQ(parameterValues(processor), values);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(pedal().knobs[static_cast<size_t>(i)]->getValue()),
                        parameterValue("pslider" + juce::String(i)))
            << "knob " << i;
    EXPECT_FLOAT_EQ(static_cast<float>(main().inputPanel->levelKnob->getValue()), parameterValue("inlevel"));
    EXPECT_TRUE(pedal().cabSimButton[0]->getToggleState());
    EXPECT_TRUE(pedal().footswitch->getToggleState());
    runOnOtherThreadWithMessageLock([this] { editor.reset(); });
}
