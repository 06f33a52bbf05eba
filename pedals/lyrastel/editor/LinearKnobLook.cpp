// The filmstrip look of the phaser's sliders.
#include "LinearKnobLook.h"

namespace stompvault
{
// Without the 0.9999 factor, a value of exactly 1 would give frameCount itself, one frame past the
// strip's end. With it, 1 x 0.9999 x 87 = 86.99, which truncates to 86.
int linearSliderFrame(double value, int frameCount)
{
    return static_cast<int>(value * 0.9999 * static_cast<double>(static_cast<float>(frameCount)));
}
} // namespace stompvault

void LookAndFeel_LinearKnob::drawLinearSlider(juce::Graphics& g, int, int, int, int, float, float, float,
                                              const juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto* strip = dynamic_cast<const ZSlider*>(&slider);
    const int w = slider.getWidth();
    const int h = slider.getHeight();
    if (strip == nullptr || h <= 0 || w <= 0)
        return;
    const juce::Image image = stompvault::loadEmbeddedImage(strip->imageData, strip->imageSize);
    if (!image.isValid())
        return;
    const int frameCount = stompvault::filmstripFrameCount(image.getHeight(), h);
    const int frame = stompvault::linearSliderFrame(slider.getValue(), frameCount);
    // The source is read at row offset frame x h, so frame 43 of a 40-pixel-high slider starts
    // 1720 pixels down the strip.
    g.drawImage(image, 0, 0, w, h, 0, frame * h, w, h, false);
}
