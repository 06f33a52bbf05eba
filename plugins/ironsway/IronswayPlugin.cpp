// The Ironsway plug-in: the shell configured with the second distortion pedal, and its window on
// this plug-in's own images.
#include "DistortionArtwork.h"
#include "IronswayConfiguration.h"
#include "ZelvoksAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    using namespace stompvault;
    static const PluginConfiguration configuration = withEditor(ironswayConfiguration(), createDistortionEditor);
    return new ZelvoksAudioProcessor(configuration);
}
