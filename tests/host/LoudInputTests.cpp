// Loud but finite input through each built bundle, loaded as a host loads it: the output stays
// bounded and a single huge sample is soon gone.
#include "BuiltBundles.h"
#include "JuceTestEnvironment.h"
#include "LoudInput.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

using namespace stompvault;

namespace
{
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

class LoudInputTest : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST_P(LoudInputTest, OutputStaysBoundedAndASpikeIsSoonGone)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, builtBundles().at(GetParam()));
    ASSERT_EQ(types.size(), 1);
    for (const LoudInput& input : loudInputs())
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription(*types[0], 48000.0, 512, error);
        ASSERT_NE(instance, nullptr) << error;
        instance->setPlayConfigDetails(2, 2, 48000.0, 512);
        instance->prepareToPlay(48000.0, 512);
        expectBoundedResponse(renderLoud(*instance, input, 48000.0, 512), input, GetParam());
        instance->releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, LoudInputTest, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& testInfo) { return testInfo.param; });
