// The window of a distortion plug-in (Grindvale, Ironsway): the distortion panel's image table from
// the including plug-in's binary-data library, and the shared editor with a GVISPanel on it.
// Include it from exactly one source of a distortion plug-in target.
#pragma once

#include "GVISPanel.h"
#include "PluginWindow.h"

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

inline constexpr auto createDistortionEditor = createPluginEditor<GVISPanel, pluginGVISArtwork>;
} // namespace stompvault
