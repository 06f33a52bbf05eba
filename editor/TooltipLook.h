// The look of the editor's tooltips: a light grey box with a 2-pixel dark grey frame and centred,
// bold, dark grey text of height 13, set beside the mouse pointer on the side that faces the
// middle of the area the box must stay in. The main panel owns one instance; it serves the one
// tooltip window that exists while tooltips are switched on. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace stompvault
{
// Tooltip text format: JUCE's default sans-serif typeface, height 13, bold, centred, wrapped by
// word at 400 pixels with balanced line lengths, in `colour`. Used both to size and to draw the
// box, so the box always fits the layout drawn in it.
juce::TextLayout layoutTooltipText(const juce::String& text, juce::Colour colour);

// Where a box of `boxWidth` x `boxHeight` goes for the pointer at `pointer` within `parentArea`
// (both in the parent's coordinates): left edge 24 right of the pointer in the left half of the
// area, right edge 12 left of it in the right half; top edge 6 below it in the upper half, bottom
// edge 6 above it in the lower half (a pointer on a centre line counts as left or upper); then
// moved, not shrunk, to lie within the area (shrunk only where it is larger than the area).
juce::Rectangle<int> placeTooltip(int boxWidth, int boxHeight, juce::Point<int> pointer,
                                  juce::Rectangle<int> parentArea);

constexpr juce::uint32 tooltipFrameColour = 0xff424242; // frame and text
} // namespace stompvault

class LookandFeel_ToolTip : public juce::LookAndFeel_V4
{
public:
    LookandFeel_ToolTip();

    // Box size: the text layout's size plus 24 x 18 pixels (truncated), placed by placeTooltip.
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
};
