// The Ironsway plug-in: the shell configured with the second distortion pedal.
#include "IronswayConfiguration.h"
#include "ZelvoksAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZelvoksAudioProcessor(stompvault::ironswayConfiguration());
}
