// Filmstrip rules and the looks that draw the image widgets.
#include "ZWidgets.h"

#include <mutex>
#include <unordered_map>

namespace
{
// Draws the source rows (0, sourceY, sourceWidth, sourceHeight) of a strip into `destination`,
// scaled to fill it. Source parts outside the image draw nothing; a null image or an empty
// destination draws nothing.
void drawFrame(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> destination, int sourceY,
               int sourceWidth, int sourceHeight)
{
    if (!image.isValid() || destination.isEmpty() || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    // The final false draws the image as it is rather than filling its alpha channel with the
    // current brush.
    g.drawImage(image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), 0,
                sourceY, sourceWidth, sourceHeight, false);
}

// The images kept decoded while DecodedImageHold objects exist, keyed by their PNG data.
struct HeldImages
{
    // The lock guards both the hold count and the map, because holds and loads may happen on any
    // thread.
    std::mutex lock;
    // The number of DecodedImageHold objects alive.
    int holds = 0;
    // Each stored juce::Image shares its pixel data with the cache's copy. The cache therefore
    // never sees the image as held only by itself, and does not drop it.
    std::unordered_map<const void*, juce::Image> images;
};

HeldImages& heldImages()
{
    // A function-local static is built on first use, and C++ makes that first construction
    // thread-safe.
    static HeldImages held;
    return held;
}

void drawButtonFrame(juce::Graphics& g, const ZToggleButton& button, int frameIndex)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    // The frames are the button's own size. For example, frame 1 of a 40-pixel-high button is rows
    // 40..79 of the strip.
    drawFrame(g, stompvault::loadEmbeddedImage(button.imageData, button.imageSize), {0, 0, w, h}, frameIndex * h, w, h);
}
} // namespace

namespace stompvault
{
juce::Image loadEmbeddedImage(const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};
    juce::Image image = juce::ImageCache::getFromMemory(data, size);
    auto& held = heldImages();
    const std::lock_guard<std::mutex> guard(held.lock);
    // Images are kept only while a hold exists and only if they decoded. try_emplace leaves an
    // entry already stored for the same pointer in place.
    if (held.holds > 0 && image.isValid())
        held.images.try_emplace(data, image);
    return image;
}

DecodedImageHold::DecodedImageHold()
{
    auto& held = heldImages();
    const std::lock_guard<std::mutex> guard(held.lock);
    ++held.holds;
}

DecodedImageHold::~DecodedImageHold()
{
    // The swap empties the shared map under the lock, so a later first hold starts with nothing
    // kept. The taken images are released when `released` is destroyed at the end of the function.
    // With two holds, the count drops from 2 to 1 and nothing is released.
    std::unordered_map<const void*, juce::Image> released;
    auto& held = heldImages();
    {
        const std::lock_guard<std::mutex> guard(held.lock);
        if (--held.holds == 0)
            released.swap(held.images);
    }
    // The images are let go outside the lock.
}

int filmstripFrameCount(int imageHeight, int frameHeight)
{
    // For example, a 3660-row strip with 60-row frames has 61 frames. A negative height counts as
    // 0 rows.
    return frameHeight > 0 ? juce::jmax(0, imageHeight) / frameHeight : 0;
}

int rotaryFrameIndex(float position, int frameCount)
{
    // For example, with 61 frames, position 0.75 gives 0.75 x 0.9999 x 61 = 45.74, which truncates
    // to frame 45.
    return static_cast<int>(static_cast<double>(position) * 0.9999
                            * static_cast<double>(static_cast<float>(frameCount)));
}
} // namespace stompvault

void ZSlider::setImage(const stompvault::EmbeddedImage& image)
{
    imageData = image.data;
    imageSize = image.size;
}

ZToggleButton::ZToggleButton()
{
    setWantsKeyboardFocus(false);
}

void ZToggleButton::setImage(const stompvault::EmbeddedImage& image)
{
    imageData = image.data;
    imageSize = image.size;
}

void LookAndFeel_RotaryKnob::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPosProportional, float, float, juce::Slider& slider)
{
    // Only a ZSlider carries the strip's PNG. Other sliders, and an area of zero height, return
    // before anything is loaded.
    const auto* knob = dynamic_cast<const ZSlider*>(&slider);
    if (knob == nullptr || height == 0)
        return;
    const juce::Image image = stompvault::loadEmbeddedImage(knob->imageData, knob->imageSize);
    // The frame height is the drawing area's height. A null image gives 0 frames and frame index
    // 0, and drawFrame then draws nothing.
    const int frameCount = stompvault::filmstripFrameCount(image.isValid() ? image.getHeight() : 0, height);
    const int frameIndex = stompvault::rotaryFrameIndex(sliderPosProportional, frameCount);
    drawFrame(g, image, {x, y, width, height}, frameIndex * height, height, height);
}

void LookandFeel_toggleButton::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Frame 1 is the on state and frame 0 the off state. Hover and the down flag passed in are
    // ignored.
    if (const auto* zButton = dynamic_cast<const ZToggleButton*>(&button))
        drawButtonFrame(g, *zButton, button.getToggleState() ? 1 : 0);
}

void LookandFeel_pushButton::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    if (const auto* zButton = dynamic_cast<const ZToggleButton*>(&button))
    {
        // For example, extraFrameSet 1 shows frame 2 when released and frame 3 while the mouse
        // holds the button down.
        const bool held = button.getState() == juce::Button::buttonDown;
        drawButtonFrame(g, *zButton, 2 * zButton->extraFrameSet + (held ? 1 : 0));
    }
}

LookAndFeel_TransparentTextEditor::LookAndFeel_TransparentTextEditor()
{
    // Alpha 0 makes each of these colours fully invisible.
    const juce::Colour transparent{0x00ffffff};
    setColour(juce::TextEditor::backgroundColourId, transparent);
    setColour(juce::TextEditor::textColourId, juce::Colour(stompvault::editorLightGrey));
    setColour(juce::TextEditor::highlightColourId, transparent);
    setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(stompvault::editorLightGrey));
    setColour(juce::TextEditor::outlineColourId, transparent);
    setColour(juce::TextEditor::focusedOutlineColourId, transparent);
}
