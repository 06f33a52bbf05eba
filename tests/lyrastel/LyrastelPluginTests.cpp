// The shell driving the real phaser, as the Lyrastel plug-in builds it: its parameters, its audio
// path (both channels in one call, the modulator ahead of them), no allocation after prepare, and
// finite output for the largest input the shell lets through.
#include "AudioPathAllocations.h"
#include "LyrastelConfiguration.h"
#include "PhaserHarness.h"
#include "ShellTestSupport.h"
#include "TestSignal.h"

#include <cmath>

using namespace stompvault;

namespace
{
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

std::unique_ptr<ZelvoksAudioProcessor> preparedPhaser(double sampleRate = 48000.0, int blockSize = 512)
{
    auto processor = std::make_unique<ZelvoksAudioProcessor>(lyrastelConfiguration());
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    return processor;
}
} // namespace

TEST(LyrastelPlugin, SevenParametersInOrder)
{
    ZelvoksAudioProcessor processor(lyrastelConfiguration());
    EXPECT_EQ(processor.getName(), "Lyrastel");
    EXPECT_STREQ(lyrastelConfiguration().productTitle, "Stompvault - Lyrastel");
    const char* expected[][2] = {{"inlevel", "Input Level"}, {"outlevel", "Output Level"}, {"pbypass", "Pedal Bypass"},
                                 {"pslider0", "Speed"},      {"pslider1", "Bias"},         {"pslider2", "Depth"},
                                 {"pslider3", "Ramp"}};
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(parameters.size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getParameterID(), expected[i][0]);
        EXPECT_EQ(parameter->getName(100), expected[i][1]);
    }
    EXPECT_EQ(processor.parameters.getParameter("pbutton0"), nullptr);
    EXPECT_NE(processor.getModulator(), nullptr);
}

// The processor's stereo output is what the modulator and each channel's pedal give when driven
// one channel at a time, with the levels around them.
TEST(LyrastelPlugin, StereoBlocksEqualTheChannelsRunAlone)
{
    auto processor = preparedPhaser(48000.0, 256);
    ModulatorHarness modulator(48000.0, 256);
    LyrastelProcessor left, right;
    modulator.prepare();
    for (auto* pedal : {&left, &right})
        pedal->prepareAudio(48000.0, 256, true, modulator.buttons, modulator.knobs.values, modulator.scratch.pointers);

    const auto l = pluckedString(48000.0, 256 * 12, 0.5f, 110.0);
    const auto r = pluckedString(48000.0, 256 * 12, 0.5f, 165.0);
    juce::AudioBuffer<float> buffer(2, 256);
    for (int start = 0; start < 256 * 12; start += 256)
    {
        buffer.copyFrom(0, 0, l.data() + start, 256);
        buffer.copyFrom(1, 0, r.data() + start, 256);
        process(*processor, buffer);

        // Unity levels: 0.75 in, 4/3 out.
        std::vector<float> expectedLeft(l.begin() + start, l.begin() + start + 256);
        std::vector<float> expectedRight(r.begin() + start, r.begin() + start + 256);
        modulator.process(256);
        for (auto [pedal, samples] : {std::pair{&left, &expectedLeft}, {&right, &expectedRight}})
        {
            for (float& v : *samples)
                v *= 0.75f;
            pedal->processAudio(samples->data(), 48000.0, 256, true, modulator.buttons, modulator.knobs.values,
                                modulator.scratch.pointers);
            for (float& v : *samples)
                v *= 4.0f / 3.0f;
        }
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_EQ(buffer.getSample(0, i), expectedLeft[(size_t) i]) << start + i;
            ASSERT_EQ(buffer.getSample(1, i), expectedRight[(size_t) i]) << start + i;
        }
    }
}

TEST(LyrastelPlugin, AudioPathAllocatesNothingAfterPrepare)
{
    auto processor = preparedPhaser();
    // Knob, level and bypass changes between blocks, as automation brings them; a Ramp change
    // mid-glide redesigns the ramp filter on the audio thread.
    auto& phaser = *processor;
    const long allocations =
        audioPathAllocations(phaser,
                             [&phaser](int block)
                             {
                                 if (block % 5 == 1)
                                     phaser.parameterChanged("pslider0", (float) (block % 7) / 7.0f);
                                 if (block % 6 == 2)
                                     phaser.parameterChanged("pslider3", (float) (block % 4) / 4.0f);
                                 if (block == 20 || block == 25)
                                     phaser.parameterChanged("pbypass", block == 20 ? 1.0f : 0.0f);
                             });
    EXPECT_EQ(allocations, 0);
}

// The largest finite input the shell lets through, at full input and output level, at the knob
// corners: the output stays finite.
TEST(LyrastelPlugin, HugeInputAtFullLevelsStaysFinite)
{
    for (float knobs : {0.0f, 1.0f})
    {
        auto processor = preparedPhaser();
        setParameter(*processor, "inlevel", 1.0f);
        setParameter(*processor, "outlevel", 1.0f);
        for (int k = 0; k < 4; ++k)
            setParameter(*processor, "pslider" + juce::String(k), knobs);
        juce::AudioBuffer<float> buffer(2, 512);
        for (int block = 0; block < 200; ++block)
        {
            for (int i = 0; i < 512; ++i)
            {
                buffer.setSample(0, i, (i / 16) % 2 == 0 ? 3e38f : -3e38f);
                buffer.setSample(1, i, block % 2 == 0 ? 3e38f : 1e-30f);
            }
            process(*processor, buffer);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE(std::isfinite(buffer.getSample(c, i))) << knobs << " block " << block;
        }
    }
}
