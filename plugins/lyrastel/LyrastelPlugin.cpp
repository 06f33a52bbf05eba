// The Lyrastel plug-in: the shell configured with the phaser's pedal and modulator, and its window
// on this plug-in's own images.
#include "LyrastelArtwork.h"
#include "LyrastelConfiguration.h"
#include "ZelvoksAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    static const stompvault::PluginConfiguration configuration =
        stompvault::withEditor(stompvault::lyrastelConfiguration(), stompvault::createLyrastelEditor);
    return new ZelvoksAudioProcessor(configuration);
}
