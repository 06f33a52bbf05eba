// The Grindvale plug-in: the shell configured with the first distortion pedal.
#include "GrindvaleConfiguration.h"
#include "ZelvoksAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZelvoksAudioProcessor(stompvault::grindvaleConfiguration());
}
