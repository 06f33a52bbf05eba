// The window of the phaser plug-in (Lyrastel): the phaser panel's image table from the plug-in's
// binary-data library, and the shared editor with a LyrastelPanel on it. Include it from exactly
// one source of the phaser plug-in target. The editor timer passes the modulator's read-out to the
// panel's displays.
#pragma once

#include "LyrastelPanel.h"
#include "PluginWindow.h"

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

inline constexpr auto createLyrastelEditor = createPluginEditor<LyrastelPanel, pluginLyrastelArtwork>;
} // namespace stompvault
