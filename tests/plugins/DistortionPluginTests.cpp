// The shell driving the real distortion pedals, as each plug-in builds it.
#include "AudioPathAllocations.h"
#include "GrindvaleConfiguration.h"
#include "IronswayConfiguration.h"
#include "ShellTestSupport.h"
#include "TestSignal.h"

#include <cmath>

using namespace stompvault;

namespace
{
// Registered during static initialisation, so gtest sets the JUCE environment up before any test
// in this binary runs.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

const PluginConfiguration& grindvale = grindvaleConfiguration();
const PluginConfiguration& ironsway = ironswayConfiguration();

// Renders a mono input through a freshly prepared processor with the gain knob set first; only
// whole 512-sample blocks are processed, so any shorter tail stays zero in the output.
std::vector<float> renderThrough(const PluginConfiguration& configuration, const std::vector<float>& input, float gain)
{
    ZelvoksAudioProcessor processor(configuration);
    setParameter(processor, "pslider0", gain);
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
    std::vector<float> out(input.size());
    juce::AudioBuffer<float> block(1, 512);
    for (size_t start = 0; start + 512 <= input.size(); start += 512)
    {
        block.copyFrom(0, 0, input.data() + start, 512);
        process(processor, block);
        // The cast gives the iterator offset a signed type.
        std::copy(block.getReadPointer(0), block.getReadPointer(0) + 512, out.begin() + (long) start);
    }
    return out;
}

class DistortionPluginTest : public ::testing::TestWithParam<const PluginConfiguration*>
{
};
} // namespace

// Counts allocations on the audio path while the lambda changes parameters between blocks, e.g.
// pslider0 at blocks 1, 6, 11, and bypass on at block 20 and off at 22; any allocation after
// prepare fails the test.
TEST_P(DistortionPluginTest, AudioPathAllocatesNothingAfterPrepare)
{
    ZelvoksAudioProcessor processor(*GetParam());
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
    // Knob, level, switch and bypass changes arrive between blocks, as automation does.
    const long allocations =
        audioPathAllocations(processor,
                             [&processor](int block)
                             {
                                 if (block % 5 == 1)
                                     processor.parameterChanged("pslider0", (float) (block % 7) / 7.0f);
                                 if (block % 6 == 2)
                                     processor.parameterChanged("pslider3", (float) (block % 4) / 4.0f);
                                 if (block % 4 == 3)
                                     processor.parameterChanged("pslider4", (float) (block % 3) / 3.0f);
                                 if (block == 10)
                                     processor.parameterChanged("pbutton0", 1.0f);
                                 if (block == 20 || block == 22)
                                     processor.parameterChanged("pbypass", block == 20 ? 1.0f : 0.0f);
                                 if (block == 30)
                                     processor.parameterChanged("outlevel", 0.9f);
                             });
    EXPECT_EQ(allocations, 0);
}

TEST_P(DistortionPluginTest, ExtremeKnobsStayFiniteAndFreeOfDenormals)
{
    // 512 × 40 samples is a whole number of blocks, so copyFrom never reads past the input.
    const auto input = pluckedString(48000.0, 512 * 40, 0.9f);
    for (float knobs : {0.0f, 1.0f})
    {
        ZelvoksAudioProcessor processor(*GetParam());
        for (int k = 0; k < 5; ++k)
            setParameter(processor, "pslider" + juce::String(k), knobs);
        setParameter(processor, "inlevel", 1.0f);
        setParameter(processor, "outlevel", 1.0f);
        setParameter(processor, "pbutton0", 1.0f);
        processor.setRateAndBufferSizeDetails(48000.0, 512);
        processor.prepareToPlay(48000.0, 512);
        juce::AudioBuffer<float> block(2, 512);
        for (size_t start = 0; start < input.size(); start += 512)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom(c, 0, input.data() + start, 512);
            process(processor, block);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                {
                    const float x = block.getSample(c, i);
                    // ASSERT stops at the first bad sample and reports the knob setting and the
                    // sample index.
                    ASSERT_TRUE(std::isfinite(x) && std::fpclassify(x) != FP_SUBNORMAL)
                        << knobs << " at " << start + (size_t) i;
                }
        }
    }
}

// Instances are named after each configuration's productName.
INSTANTIATE_TEST_SUITE_P(Plugins, DistortionPluginTest, ::testing::Values(&grindvale, &ironsway),
                         [](const auto& testInfo) { return std::string(testInfo.param->productName); });

// Each pedal must produce signal at two gain settings, and their outputs must differ by a real
// amount, not just by rounding.
TEST(DistortionPlugins, TheTwoPedalsSoundDistinct)
{
    const auto input = pluckedString(48000.0, 512 * 60, 0.5f);
    for (float gain : {0.2f, 0.8f})
    {
        const auto a = renderThrough(grindvale, input, gain);
        const auto b = renderThrough(ironsway, input, gain);
        double energyA = 0.0, energyB = 0.0, difference = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            energyA += (double) a[i] * a[i];
            energyB += (double) b[i] * b[i];
            difference += ((double) a[i] - b[i]) * ((double) a[i] - b[i]);
        }
        // 1e-3 × n × 1e-3 requires a mean square above 1e-6, that is an RMS above 0.001.
        EXPECT_GT(energyA, 1e-3 * (double) a.size() * 1e-3) << gain;
        EXPECT_GT(energyB, 1e-3 * (double) b.size() * 1e-3) << gain;
        // The squared difference must reach at least 10 % of the quieter pedal's energy.
        EXPECT_GT(difference, 0.1 * std::min(energyA, energyB)) << gain;
    }
}

// A state chunk from one pedal restores every setting in the other, and saving again gives a
// byte-identical chunk, so both share parameter ids and state layout.
TEST(DistortionPlugins, StateSavedByOneLoadsInTheOther)
{
    ZelvoksAudioProcessor grind(grindvale);
    const std::pair<const char*, float> settings[] = {
        {"inlevel", 0.7f},  {"outlevel", 0.3f}, {"pslider0", 0.9f}, {"pslider1", 0.2f},
        {"pslider2", 0.4f}, {"pslider3", 0.6f}, {"pslider4", 0.8f}, {"pbutton0", 1.0f},
    };
    for (const auto& [id, value] : settings)
        setParameter(grind, id, value);
    juce::MemoryBlock chunk;
    grind.getStateInformation(chunk);

    ZelvoksAudioProcessor iron(ironsway);
    iron.setStateInformation(chunk.getData(), (int) chunk.getSize());
    for (const auto& [id, value] : settings)
        EXPECT_FLOAT_EQ(iron.parameters.getParameter(id)->getValue(), value) << id;

    juce::MemoryBlock back;
    iron.getStateInformation(back);
    EXPECT_EQ(back, chunk);
}
