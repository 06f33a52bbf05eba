// The editor of the phaser plug-in (Lyrastel): the shared images and the phaser panel's own, from
// the plug-in's binary-data library. Include it from exactly one source of the phaser plug-in
// target. The editor timer passes the modulator's read-out to the panel's displays.
#pragma once

#include "LyrastelPanel.h"
#include "SharedArtwork.h"
#include "ZelvoksAudioProcessorEditor.h"

namespace stompvault
{
inline const LyrastelArtwork& pluginLyrastelArtwork()
{
    using namespace ZelvoksArt;
    static const LyrastelArtwork artwork{
        {{speedSlider_png, speedSlider_pngSize},
         {biasSlider_png, biasSlider_pngSize},
         {depthSlider_png, depthSlider_pngSize},
         {rampSlider_png, rampSlider_pngSize}},
        {{slowSwitch_png, slowSwitch_pngSize},
         {mediumSwitch_png, mediumSwitch_pngSize},
         {fastSwitch_png, fastSwitch_pngSize}},
        {speedLamp_png, speedLamp_pngSize},
        {presetIndicator_png, presetIndicator_pngSize},
    };
    return artwork;
}

// The window of the phaser plug-in: the shared editor with a LyrastelPanel on this plug-in's images.
inline juce::AudioProcessorEditor* createLyrastelEditor(ZelvoksAudioProcessor& processor)
{
    static const EditorConfiguration configuration{
        pluginEditorArtwork(),
        [](juce::AudioProcessorValueTreeState& parameters, const PedalParameterStrings& strings) {
            return std::unique_ptr<PedalPanel>(
                std::make_unique<LyrastelPanel>(parameters, strings, pluginLyrastelArtwork()));
        },
    };
    return new ZelvoksAudioProcessorEditor(processor, configuration);
}
} // namespace stompvault
