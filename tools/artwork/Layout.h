// Where the art goes: the window's layout, shared with the editor (EditorLayout.h: the window size,
// every control's place and frame count), and the geometry only the painters use on top of it. The
// art is drawn to the editor's places: opaque strips are cut from the background at exactly those
// rectangles, and the pedal lettering is laid out around them.
#pragma once

#include "EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace stompvault::artwork::layout
{
using namespace stompvault::layout;

// Everything above this row is the same board in all three plug-ins: the level knobs, meter
// strips and the bypass/info buttons that some plug-ins share sit only there.
inline constexpr int rackBottom = pedalPanelTop;

// The three indicator lamps stand over the three preset footswitches.
inline float presetLampCentreX(int preset) // in indicator coordinates
{
    return (float) presetSwitches[preset].getCentreX() - (float) presetIndicator.getX();
}

// Slider thumb geometry shared by the slider strips and the speed lamp: the thumb centre of frame
// k of an n-frame strip of the given width, in strip coordinates.
inline constexpr float sliderThumbWidth = 20.0f;
inline constexpr float sliderThumbMargin = 11.0f; // thumb centre at the track ends
inline float sliderThumbCentreX(int frame, int frames, int stripWidth)
{
    const float travel = (float) stripWidth - 2.0f * sliderThumbMargin;
    return sliderThumbMargin + travel * (float) frame / (float) (frames - 1);
}

// Knob pointers sweep 270 degrees: from 135 degrees left of straight up to 135 degrees right.
inline float knobAngle(int frame, int frames)
{
    const float sweep = juce::MathConstants<float>::pi * 1.5f;
    return -0.5f * sweep + sweep * (float) frame / (float) (frames - 1);
}
} // namespace stompvault::artwork::layout
