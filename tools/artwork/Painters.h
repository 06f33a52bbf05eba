#pragma once

// The painters behind drawPluginImages: one group per area of the editor.

#include "Artwork.h"

namespace stompvault::artwork
{
//==============================================================================
// The common board: the top rack with the level and pedal-select sections (identical in every
// plug-in, so the images placed on it can be shared) and the pedal board surface below it.

void paintRack(Graphics&, const Fonts&);
void paintBoardSurface(Image&, juce::Rectangle<int> area);

// A pedal enclosure with its shadow, finish and corner screws.
enum class Finish
{
    gloss,      // smooth powder coat
    hammertone, // mottled hammered paint
    metalflake  // deep colour with sparkling flakes
};
void paintEnclosure(Image&, juce::Rectangle<float> box, Colour body, Finish, std::uint32_t seed);

// Opaque strips cut from the background at their places.
Image drawLevelKnob(const Image& background, juce::Rectangle<int> place, Colour capMetal, Colour pointer);
Image drawMeterStrip(const Image& background, juce::Rectangle<int> place);
Image drawBypassButton(const Image& background, const Fonts&);
Image drawInfoButton(const Image& background, const Fonts&);

//==============================================================================
// The info overlay.

struct InfoImages
{
    Image background, website, tooltips, support, close;
};
InfoImages drawInfoImages(const Fonts&);

//==============================================================================
// The distortion pedals.

void paintDistortionPedal(Image& background, Plugin, const Fonts&);
// Knob strips share one design; a coloured ring on the cap tells them apart.
Image drawPedalKnob(Colour ring);
Image drawCabSimSwitch(Plugin);
Image drawFootswitch(Plugin);
Image drawStatusLed(Plugin);

//==============================================================================
// The phaser pedal.

void paintPhaserPedal(Image& background, const Fonts&);
enum class PhaserSlider
{
    speed,
    bias,
    depth,
    ramp
};
Image drawPhaserSlider(PhaserSlider);
Image drawPresetSwitch(int preset); // 0 SLOW, 1 MEDIUM, 2 FAST
Image drawSpeedLamp();
Image drawPresetIndicator();

// Lamp colours of the three presets; the speed lamp's three bands use the same colours.
Colour presetColour(int preset);
} // namespace stompvault::artwork
