// Loads each built plug-in bundle through JUCE's VST3 hosting, the way a DAW scans and runs it.
#include "BuiltBundles.h"
#include "JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

using namespace stompvault;

namespace
{
// Each test scans the bundle that builtBundles() maps to the test parameter with
// juce::VST3PluginFormat and drives the result only through juce::AudioPluginInstance. SetUp scans
// once into a PluginDescription, and load() creates independent instances from it. prepare() must
// run before render(), which feeds a fixed stereo sine in blocks and collects the output.
// expectedParameters lists the names and defaults, in order, that each plug-in must expose.
// GoogleTest takes ownership of the JuceEnvironment registered here and sets it up before any test
// runs.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

struct ExpectedParameter
{
    const char* name;
    float defaultValue;
};

// Lyrastel gets the phaser list and any other name the distortion list; the tests compare by
// index, so the order is part of what is checked.
const std::vector<ExpectedParameter>& expectedParameters(const std::string& plugin)
{
    static const std::vector<ExpectedParameter> distortion{
        {"Input Level", 0.5f}, {"Output Level", 0.5f}, {"Pedal Bypass", 0.0f}, {"Gain", 0.5f},   {"Bass", 0.5f},
        {"Middle", 0.5f},      {"Treble", 0.5f},       {"Level", 0.5f},        {"CabSim", 0.0f},
    };
    static const std::vector<ExpectedParameter> phaser{
        {"Input Level", 0.5f}, {"Output Level", 0.5f}, {"Pedal Bypass", 0.0f}, {"Speed", 0.5f},
        {"Bias", 0.5f},        {"Depth", 0.5f},        {"Ramp", 0.5f},
    };
    return plugin == "Lyrastel" ? phaser : distortion;
}

class HostTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        bundlePath = builtBundles().at(GetParam());

        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, bundlePath);
        // Exactly one plug-in class per bundle; its description is copied so every load in the
        // test starts from the same scan.
        ASSERT_EQ(types.size(), 1) << bundlePath;
        description = *types[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load(double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions only work in void
        // functions; callers assert the pointer before using it.
        auto instance = format.createInstanceFromDescription(description, sampleRate, blockSize, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    static void prepare(juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
    {
        // Two inputs and two outputs, then prepareToPlay; render relies on this layout, since it
        // always passes two-channel buffers.
        instance.setPlayConfigDetails(2, 2, sampleRate, blockSize);
        instance.prepareToPlay(sampleRate, blockSize);
    }

    static juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& instance, const juce::String& name)
    {
        // Names are compared at up to 100 characters; null when none matches, which callers assert
        // against.
        for (auto* parameter : instance.getParameters())
            if (parameter->getName(100) == name)
                return parameter;
        return nullptr;
    }

    // A 220 Hz sine of amplitude 0.3 on the left and a 330 Hz one on the right, run through the
    // plug-in in blocks; returns the output.
    static juce::AudioBuffer<float> render(juce::AudioPluginInstance& instance, double sampleRate, int blockSize,
                                           int totalSamples, juce::AudioBuffer<float>* inputCopy = nullptr)
    {
        juce::AudioBuffer<float> output(2, totalSamples);
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        // Time comes from the absolute position, so the sine continues across blocks; the last
        // block may be short: 4800 samples in blocks of 4096 run as 4096 and then 704.
        for (int start = 0; start < totalSamples; start += blockSize)
        {
            const int n = std::min(blockSize, totalSamples - start);
            // Old content is dropped and reallocation avoided, so each block is written in full
            // before processBlock replaces it with the output in place.
            block.setSize(2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                const double t = (start + i) / sampleRate;
                block.setSample(0, i, (float) (0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
                block.setSample(1, i, (float) (0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * 330.0 * t)));
            }
            if (inputCopy != nullptr)
            {
                // Existing content is kept, so earlier blocks copied into inputCopy survive the
                // repeated setSize.
                inputCopy->setSize(2, totalSamples, true, false, true);
                for (int c = 0; c < 2; ++c)
                    inputCopy->copyFrom(c, start, block, c, 0, n);
            }
            instance.processBlock(block, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom(c, start, block, c, 0, n);
        }
        return output;
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::string bundlePath;
};
} // namespace

TEST_P(HostTest, DescriptionNamesThePlugin)
{
    EXPECT_EQ(description.name, juce::String(GetParam()));
    EXPECT_EQ(description.descriptiveName, juce::String(GetParam()));
    EXPECT_EQ(description.manufacturerName, "Quorvan");
    EXPECT_EQ(description.version, "1.3.1");
    EXPECT_EQ(description.category, "Fx|Quorvan");
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);

    auto instance = load();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getName(), juce::String(GetParam()));
    EXPECT_FALSE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
    EXPECT_EQ(instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ(instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ(instance->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(instance->getBus(false, 0)->getName(), "Output");
}

TEST_P(HostTest, ParametersInOrderWithTheirDefaults)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    const auto& expected = expectedParameters(GetParam());
    const auto& parameters = instance->getParameters();
    // The framework's wrapper adds its own host bypass parameter after ours.
    ASSERT_EQ(parameters.size(), (int) expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(parameters[(int) i]->getName(100), expected[i].name) << i;
        EXPECT_FLOAT_EQ(parameters[(int) i]->getDefaultValue(), expected[i].defaultValue) << expected[i].name;
        EXPECT_FLOAT_EQ(parameters[(int) i]->getValue(), expected[i].defaultValue) << expected[i].name;
    }
    EXPECT_EQ(parameters.getLast()->getName(100), "Bypass");
    EXPECT_EQ(instance->getBypassParameter(), parameters.getLast());
}

TEST_P(HostTest, SineGivesFiniteAudibleOutputWithoutDenormalsAtEveryRateAndBlockSize)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    // Four rates times four block sizes on one instance, each combination prepared, rendered for
    // 0.1 s and released before the next.
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (int blockSize : {1, 64, 512, 4096})
        {
            prepare(*instance, rate, blockSize);
            const auto output = render(*instance, rate, blockSize, (int) (rate * 0.1));
            float peak = 0.0f;
            int bad = 0;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < output.getNumSamples(); ++i)
                {
                    const float x = output.getSample(c, i);
                    // Any NaN, infinity or subnormal in either channel counts as bad.
                    if (!std::isfinite(x) || std::fpclassify(x) == FP_SUBNORMAL)
                        ++bad;
                    // Only samples past the midpoint count toward the peak, which must lie between
                    // 0.01 and 8.
                    if (i > output.getNumSamples() / 2)
                        peak = std::max(peak, std::abs(x));
                }
            EXPECT_EQ(bad, 0) << rate << " Hz, blocks of " << blockSize;
            EXPECT_GT(peak, 0.01f) << rate << " Hz, blocks of " << blockSize;
            EXPECT_LT(peak, 8.0f) << rate << " Hz, blocks of " << blockSize;
            instance->releaseResources();
        }
}

TEST_P(HostTest, PedalBypassPassesTheInputWithTheLevelGainsOnly)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    prepare(*instance, 48000.0, 256);
    auto* bypass = parameterNamed(*instance, "Pedal Bypass");
    auto* inputLevel = parameterNamed(*instance, "Input Level");
    ASSERT_NE(bypass, nullptr);
    ASSERT_NE(inputLevel, nullptr);
    bypass->setValueNotifyingHost(1.0f);
    inputLevel->setValueNotifyingHost(1.0f);
    render(*instance, 48000.0, 256, 512); // the level ramp settles within a block

    juce::AudioBuffer<float> input;
    const auto output = render(*instance, 48000.0, 256, 2048, &input);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
            ASSERT_NEAR(output.getSample(c, i), input.getSample(c, i) * 1.5f * (4.0f / 3.0f), 1e-6f) << c << "," << i;
}

TEST_P(HostTest, StateMovesToASecondInstanceWithIdenticalSound)
{
    auto first = load();
    ASSERT_NE(first, nullptr);
    const auto& parameters = first->getParameters();
    const int ours = (int) expectedParameters(GetParam()).size();
    for (int i = 0; i < ours; ++i)
        if (parameters[i]->getName(100) != "Pedal Bypass")
            parameters[i]->setValueNotifyingHost(parameters[i]->getNumSteps() <= 2 ? 1.0f : 0.1f + 0.09f * (float) i);

    prepare(*first, 48000.0, 512);
    render(*first, 48000.0, 512, 512); // deliver the parameter changes
    juce::MemoryBlock state;
    first->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto second = load();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), (int) state.getSize());
    for (int i = 0; i < ours; ++i)
        EXPECT_FLOAT_EQ(second->getParameters()[i]->getValue(), parameters[i]->getValue()) << i;

    // Same settings, same preparation, same input: the same output, sample for sample.
    first->releaseResources();
    // Both instances are freshly prepared with identical settings before rendering, so the
    // comparison can demand exact equality.
    prepare(*first, 48000.0, 512);
    prepare(*second, 48000.0, 512);
    const auto a = render(*first, 48000.0, 512, 24000);
    const auto b = render(*second, 48000.0, 512, 24000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 24000; ++i)
            ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << c << "," << i;
}

TEST_P(HostTest, InstancesComeAndGoCleanly)
{
    // Three rounds of two live instances; only one is prepared and rendered, and both are
    // destroyed at the end of each round.
    for (int round = 0; round < 3; ++round)
    {
        auto a = load();
        auto b = load();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        prepare(*a, 44100.0, 128);
        render(*a, 44100.0, 128, 1024);
        a->releaseResources();
    }
}

// Each plug-in name becomes the test-name suffix, so it must consist only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Plugins, HostTest, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& testInfo) { return testInfo.param; });
