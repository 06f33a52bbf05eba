// The Lyrastel plug-in: the shell configured with the phaser's pedal and modulator.
#include "LyrastelConfiguration.h"
#include "ZelvoksAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZelvoksAudioProcessor(stompvault::lyrastelConfiguration());
}
