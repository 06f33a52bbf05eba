// The Grindvale plug-in: the shell configured with the first distortion pedal, and its window on
// this plug-in's own images.
#include "DistortionArtwork.h"
#include "GrindvaleConfiguration.h"
#include "ZelvoksAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    static const PluginConfiguration configuration =
        withEditor(stompvault::grindvaleConfiguration(), createDistortionEditor);
    return new ZelvoksAudioProcessor(configuration);
}
