// The image widgets and their looks. Every knob and button of the editor is drawn from a
// filmstrip: an embedded PNG whose frames of equal size are stacked from top to bottom, frame k
// at rows k x H to (k + 1) x H - 1, where H is the height of the control's drawing area. The image
// stores no frame count; it is imageHeight / H (integer division; leftover rows are never shown).
// The widgets keep all behaviour of their JUCE classes; only drawing changes. All of this runs on
// the message thread.
#pragma once

#include "EditorArtwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace stompvault
{
// The decoded image of an embedded PNG from JUCE's image cache (keyed by the data pointer, so a
// PNG is decoded once while the cached image lives). Null data, a size <= 0 or bytes that are
// not a decodable image give a null image. While a DecodedImageHold exists, the image stays
// decoded. Any thread.
juce::Image loadEmbeddedImage(const void* data, int size);
inline juce::Image loadEmbeddedImage(const EmbeddedImage& image)
{
    return loadEmbeddedImage(image.data, image.size);
}

// JUCE's image cache drops an image that only the cache holds 5 s after its last use, and the
// next paint decodes the PNG again on the message thread. While at least one hold exists, every
// image loadEmbeddedImage has returned stays decoded; when the last hold goes, the images are left
// to the cache again. Each open editor window holds one, so a paint after a pause (the overlay, a
// knob turn) decodes nothing. Create and destroy on any thread.
class DecodedImageHold
{
public:
    DecodedImageHold();
    ~DecodedImageHold();

    DecodedImageHold(const DecodedImageHold&) = delete;
    DecodedImageHold& operator=(const DecodedImageHold&) = delete;
};

// Number of whole frames of height `frameHeight` in a strip `imageHeight` rows tall; 0 when the
// frame height is not positive or the strip is shorter than one frame.
int filmstripFrameCount(int imageHeight, int frameHeight);

// Frame a knob at proportional position `position` (0..1) shows in a strip of `frameCount`
// frames: position x 0.9999 x frameCount in double precision, truncated. The 0.9999 keeps
// position 1 on the last frame (61 frames: 0 -> 0, 0.5 -> 30, 1 -> 60).
int rotaryFrameIndex(float position, int frameCount);
} // namespace stompvault

// A slider drawn from its filmstrip by LookAndFeel_RotaryKnob.
class ZSlider : public juce::Slider
{
public:
    ZSlider() = default;

    void setImage(const stompvault::EmbeddedImage& image);

    const void* imageData = nullptr; // first byte of the strip's PNG; not owned
    int imageSize = 0;               // the PNG's length in bytes
};

// A toggle button drawn from its filmstrip by LookandFeel_toggleButton or LookandFeel_pushButton.
// It takes no keyboard focus (JUCE's buttons do by default): the board draws no focus mark, and a
// button holding the focus unseen would be pressed by Return, also from under the info overlay.
class ZToggleButton : public juce::ToggleButton
{
public:
    ZToggleButton();

    void setImage(const stompvault::EmbeddedImage& image);

    const void* imageData = nullptr;
    int imageSize = 0;
    int extraFrameSet = 0; // the push look shows frames 2 x extraFrameSet and 2 x extraFrameSet + 1
};

// Knobs: frame by the rotary rule, taken as a height x height square at the strip's left edge and
// scaled into the drawing area. Draws nothing for a slider that is not a ZSlider or an area of
// zero height. The linear-slider parts draw nothing.
class LookAndFeel_RotaryKnob : public juce::LookAndFeel_V4
{
public:
    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                    const juce::Slider::SliderStyle, juce::Slider&) override
    {
    }
    void drawLinearSliderThumb(juce::Graphics&, int, int, int, int, float, float, float,
                               const juce::Slider::SliderStyle, juce::Slider&) override
    {
    }
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};

namespace stompvault
{
// Button looks draw nothing but the toggle-button face; the text, background, tick box and
// drawable-button parts are empty, and the width a panel set is never changed.
class LookandFeel_EmptyButtonParts : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override {}
    void changeToggleButtonWidthToFitText(juce::ToggleButton&) override {}
    void drawTickBox(juce::Graphics&, juce::Component&, float, float, float, float, bool, bool, bool, bool) override {}
    void drawDrawableButton(juce::Graphics&, juce::DrawableButton&, bool, bool) override {}
};
} // namespace stompvault

// Two-state switches: frame 1 while the toggle state is on, else frame 0, frames of the button's
// own size. A button that is not a ZToggleButton draws nothing; hovering changes nothing.
class LookandFeel_toggleButton : public stompvault::LookandFeel_EmptyButtonParts
{
public:
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
};

// Momentary-looking buttons: frame 2 x extraFrameSet, plus 1 while the button is held down; the
// toggle state plays no part.
class LookandFeel_pushButton : public LookandFeel_toggleButton
{
public:
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
};

// An invisible button that only carries a tooltip area: draws nothing in any state.
class LookandFeel_TransparentButton : public stompvault::LookandFeel_EmptyButtonParts
{
public:
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool, bool) override {}
};

// Read-only text lines drawn straight onto a panel's artwork: text 0xffd9d9d9, no visible
// background, outline or selection highlight.
class LookAndFeel_TransparentTextEditor : public juce::LookAndFeel_V4
{
public:
    LookAndFeel_TransparentTextEditor();
};

namespace stompvault
{
// The light grey of the text lines, also the fill of the tooltip box.
constexpr juce::uint32 editorLightGrey = 0xffd9d9d9;
} // namespace stompvault
