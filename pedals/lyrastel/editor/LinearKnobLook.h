// The look of the phaser's horizontal sliders: each slider is drawn from its filmstrip, one frame
// per thumb position from the left end (frame 0) to the right end (the last frame), the frame
// chosen by the slider's value. Message thread only.
#pragma once

#include "ZWidgets.h"

namespace stompvault
{
// Frame a linear slider at `value` (0..1) shows in a strip of `frameCount` frames:
// value x 0.9999 x frameCount in double precision (the count passed through single precision
// first), truncated. 87 frames: 0 -> 0, 0.5 -> 43, 1 -> 86; 49 frames: 0 -> 0, 0.5 -> 24, 1 -> 48.
int linearSliderFrame(double value, int frameCount);
} // namespace stompvault

// Draws a ZSlider's frame over the slider's whole area (0, 0, width, height); the frame height is
// the slider's height and the frame follows the slider's value, not the position arguments.
// Draws nothing for a slider that is not a ZSlider, has no height or whose image does not decode.
// The track and the thumb draw nothing; every other slider part is that of LookAndFeel_V4.
class LookAndFeel_LinearKnob : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, const juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                    const juce::Slider::SliderStyle, juce::Slider&) override
    {
    }
    void drawLinearSliderThumb(juce::Graphics&, int, int, int, int, float, float, float,
                               const juce::Slider::SliderStyle, juce::Slider&) override
    {
    }
};
