// A plug-in's window: the shared editor on the including plug-in's own images, from its
// binary-data library (ZelvoksArt.h of Grindvale_Art, Ironsway_Art or Lyrastel_Art), with the
// plug-in's pedal panel. Include it only from a source compiled into a plug-in target (or a test
// or benchmark linking one plug-in's art library): the shared editor library names no embedded
// image itself.
#pragma once

#include "EditorArtwork.h"
#include "ZelvoksArt.h"
#include "ZelvoksAudioProcessorEditor.h"

#include <memory>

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

// The window of a plug-in: the shared editor on pluginEditorArtwork(), whose pedal panel is a
// `Panel` built on the parameter tree, the parameter strings and the panel's own image table that
// `panelArtwork()` returns (a function returning a reference to a static table). One configuration
// per panel kind, alive for the library's life.
template <typename Panel, auto panelArtwork>
juce::AudioProcessorEditor* createPluginEditor(ZelvoksAudioProcessor& processor)
{
    static const EditorConfiguration configuration{
        pluginEditorArtwork(),
        [](juce::AudioProcessorValueTreeState& parameters, const PedalParameterStrings& strings)
        { return std::unique_ptr<PedalPanel>(std::make_unique<Panel>(parameters, strings, panelArtwork())); },
    };
    return new ZelvoksAudioProcessorEditor(processor, configuration);
}
} // namespace stompvault
