// The editor's shared image table, built from the including plug-in's own binary-data library
// (ZelvoksArt.h of Grindvale_Art, Ironsway_Art or Lyrastel_Art). Include it only from a source
// compiled into a plug-in target: the shared editor library names no embedded image itself.
#pragma once

#include "EditorArtwork.h"
#include "ZelvoksArt.h"

namespace stompvault
{
// The images of the panels all plug-ins share; built on first use, alive for the library's life.
inline const EditorArtwork& pluginEditorArtwork()
{
    using namespace ZelvoksArt;
    static const EditorArtwork artwork{
        {background_png, background_pngSize},       {inputKnob_png, inputKnob_pngSize},
        {outputKnob_png, outputKnob_pngSize},       {meterInL_png, meterInL_pngSize},
        {meterInR_png, meterInR_pngSize},           {meterOutL_png, meterOutL_pngSize},
        {meterOutR_png, meterOutR_pngSize},         {bypassButton_png, bypassButton_pngSize},
        {infoButton_png, infoButton_pngSize},       {infoBackground_png, infoBackground_pngSize},
        {websiteButton_png, websiteButton_pngSize}, {tooltipsButton_png, tooltipsButton_pngSize},
        {supportButton_png, supportButton_pngSize}, {closeButton_png, closeButton_pngSize},
    };
    return artwork;
}
} // namespace stompvault
