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
