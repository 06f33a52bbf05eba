// The editor of a distortion plug-in (Grindvale, Ironsway): the shared images and the pedal
// panel's own, from the including plug-in's binary-data library. Include it from exactly one
// source of a distortion plug-in target.
#pragma once

#include "GVISPanel.h"
#include "SharedArtwork.h"
#include "ZelvoksAudioProcessorEditor.h"

namespace stompvault
{
inline const GVISArtwork& pluginGVISArtwork()
{
    using namespace ZelvoksArt;
    static const GVISArtwork artwork{
        {{gainKnob_png, gainKnob_pngSize},
         {bassKnob_png, bassKnob_pngSize},
         {middleKnob_png, middleKnob_pngSize},
         {trebleKnob_png, trebleKnob_pngSize},
         {levelKnob_png, levelKnob_pngSize}},
        {cabSimSwitch_png, cabSimSwitch_pngSize},
        {footswitch_png, footswitch_pngSize},
        {statusLed_png, statusLed_pngSize},
    };
    return artwork;
}

// The window of a distortion plug-in: the shared editor with a GVISPanel on this plug-in's images.
inline juce::AudioProcessorEditor* createDistortionEditor(ZelvoksAudioProcessor& processor)
{
    static const EditorConfiguration configuration{
        pluginEditorArtwork(),
        [](juce::AudioProcessorValueTreeState& parameters, const PedalParameterStrings& strings)
        { return std::unique_ptr<PedalPanel>(std::make_unique<GVISPanel>(parameters, strings, pluginGVISArtwork())); },
    };
    return new ZelvoksAudioProcessorEditor(processor, configuration);
}
} // namespace stompvault
