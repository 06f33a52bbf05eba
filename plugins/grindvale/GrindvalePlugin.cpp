// The Grindvale plug-in: the shell configured with the first distortion pedal, and its window on
// this plug-in's own images.
#include "DistortionArtwork.h"
#include "GrindvaleConfiguration.h"
#include "ZelvoksAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    using namespace stompvault;
    static const PluginConfiguration configuration = withEditor(grindvaleConfiguration(), createDistortionEditor);
    return new ZelvoksAudioProcessor(configuration);
}
