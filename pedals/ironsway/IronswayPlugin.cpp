// The Ironsway plug-in: the shell configured with the second distortion pedal.
#include "DistortionConfiguration.h"
#include "IronswayProcessor.h"
#include "ZelvoksAudioProcessor.h"

namespace
{
const PluginConfiguration ironswayConfiguration = makeDistortionConfiguration(
    "Ironsway", "Stompvault - Iron Sway",
    [] { return std::unique_ptr<PedalProcessor>(std::make_unique<IronswayProcessor>()); });
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZelvoksAudioProcessor(ironswayConfiguration);
}
