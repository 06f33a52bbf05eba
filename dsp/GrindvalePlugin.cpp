// The Grindvale plug-in: the shell configured with the first distortion pedal.
#include "DistortionConfiguration.h"
#include "GrindvaleProcessor.h"
#include "ZelvoksAudioProcessor.h"

namespace
{
const PluginConfiguration grindvaleConfiguration = makeDistortionConfiguration(
    "Grindvale", "Stompvault - Grind Vale",
    [] { return std::unique_ptr<PedalProcessor>(std::make_unique<GrindvaleProcessor>()); });
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZelvoksAudioProcessor(grindvaleConfiguration);
}
