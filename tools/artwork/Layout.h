#pragma once

// Where the editor places every image-drawn control, in window coordinates of the fixed
// 480 x 672 editor. The art is drawn to these places: opaque strips are cut from the background
// at exactly these rectangles, and the pedal lettering is laid out around them.

#include <juce_graphics/juce_graphics.h>

namespace artwork::layout
{
inline constexpr int windowWidth = 480;
inline constexpr int windowHeight = 672;

// Everything above this row is the same board in all three plug-ins: the level knobs, meter
// strips and the bypass/info buttons that some plug-ins share sit only there.
inline constexpr int rackBottom = 174;

// Level panels.
inline const juce::Rectangle<int> inputKnob{88, 96, 66, 66};
inline const juce::Rectangle<int> outputKnob{324, 96, 66, 66};
inline const juce::Rectangle<int> meterInL{60, 54, 126, 10};
inline const juce::Rectangle<int> meterInR{60, 63, 126, 10};
inline const juce::Rectangle<int> meterOutL{294, 54, 126, 10};
inline const juce::Rectangle<int> meterOutR{294, 63, 126, 10};
inline constexpr int meterSegments = 24;

// Pedal-select panel.
inline const juce::Rectangle<int> bypassButton{204, 67, 72, 46};
inline const juce::Rectangle<int> infoButton{204, 114, 72, 36};

// Info overlay (centred in the window) and its buttons, in overlay coordinates.
inline const juce::Rectangle<int> infoPanel{45, 36, 390, 600};
inline const juce::Rectangle<int> infoWebsite{102, 215, 192, 80};
inline const juce::Rectangle<int> infoTooltips{102, 295, 192, 72};
inline const juce::Rectangle<int> infoSupport{102, 368, 192, 72};
inline const juce::Rectangle<int> infoClose{102, 439, 192, 72};
inline const juce::Rectangle<int> infoTitleText{20, 100, 350, 30};
inline const juce::Rectangle<int> infoPlatformText{20, 172, 350, 40};
inline const juce::Rectangle<int> infoNoticeText{20, 550, 350, 20};

// Distortion pedal panel (both distortion plug-ins).
inline const juce::Rectangle<int> gainKnob{100, 270, 72, 72};
inline const juce::Rectangle<int> bassKnob{131, 198, 72, 72};
inline const juce::Rectangle<int> middleKnob{204, 198, 72, 72};
inline const juce::Rectangle<int> trebleKnob{277, 198, 72, 72};
inline const juce::Rectangle<int> levelKnob{307, 270, 72, 72};
inline const juce::Rectangle<int> cabSimSwitch{216, 296, 50, 50};
inline const juce::Rectangle<int> statusLed{232, 366, 15, 15};
inline const juce::Rectangle<int> footswitch{202, 432, 75, 75};

// Phaser pedal panel.
inline const juce::Rectangle<int> speedSlider{67, 495, 346, 33};
inline const juce::Rectangle<int> biasSlider{67, 552, 114, 33};
inline const juce::Rectangle<int> depthSlider{183, 552, 114, 33};
inline const juce::Rectangle<int> rampSlider{297, 552, 114, 33};
inline const juce::Rectangle<int> slowSwitch{72, 294, 48, 48};
inline const juce::Rectangle<int> mediumSwitch{216, 294, 48, 48};
inline const juce::Rectangle<int> fastSwitch{360, 294, 48, 48};
inline const juce::Rectangle<int> speedLamp{67, 475, 346, 12};
inline const juce::Rectangle<int> presetIndicator{68, 216, 344, 54};

inline constexpr int speedFrames = 87; // Speed slider frames; the lamp has one more (dark)
inline constexpr int smallSliderFrames = 49;
inline constexpr int presetIndicatorFrames = 7;

// The three indicator lamps stand over the three preset footswitches.
inline float presetLampCentreX(int preset) // in indicator coordinates
{
    const juce::Rectangle<int> switches[] = {slowSwitch, mediumSwitch, fastSwitch};
    return (float) switches[preset].getCentreX() - (float) presetIndicator.getX();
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
} // namespace artwork::layout
