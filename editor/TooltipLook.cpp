// Tooltip text layout, placement and drawing.
#include "TooltipLook.h"

#include "EditorFont.h"
#include "ZWidgets.h"

namespace
{
// Text height and wrap width are shared by sizing and drawing through layoutTooltipText. The
// padding is added once to each layout dimension, not per side.
constexpr float tooltipTextHeight = 13.0f;
constexpr float tooltipMaxWidth = 400.0f;
constexpr float tooltipPaddingX = 24.0f;
constexpr float tooltipPaddingY = 18.0f;
} // namespace

namespace stompvault
{
juce::TextLayout layoutTooltipText(const juce::String& text, juce::Colour colour)
{
    juce::AttributedString string;
    string.setJustification(juce::Justification::centred);
    string.append(text, makeEditorFont({}, tooltipTextHeight, juce::Font::bold), colour);

    juce::TextLayout layout;
    // With balanced line lengths, a wrapped tip gets lines of similar length instead of a full
    // first line and a short last one.
    layout.createLayoutWithBalancedLineLengths(string, tooltipMaxWidth);
    return layout;
}

juce::Rectangle<int> placeTooltip(int boxWidth, int boxHeight, juce::Point<int> pointer,
                                  juce::Rectangle<int> parentArea)
{
    // The box is placed by halves of the parent area. For example, area (0, 0, 480, 672), pointer
    // (100, 500) and a 150 x 40 box: centre (240, 336), so x = 100 + 24 = 124 and y = 500 - 40 - 6
    // = 454.
    const int centreX = parentArea.getX() + parentArea.getWidth() / 2;
    const int centreY = parentArea.getY() + parentArea.getHeight() / 2;
    const int x = pointer.x > centreX ? pointer.x - boxWidth - 12 : pointer.x + 24;
    const int y = pointer.y > centreY ? pointer.y - boxHeight - 6 : pointer.y + 6;
    return juce::Rectangle<int>(x, y, boxWidth, boxHeight).constrainedWithin(parentArea);
}
} // namespace stompvault

LookandFeel_ToolTip::LookandFeel_ToolTip()
{
    // The text colour is kept as a colour ID so that drawTooltip reads it with findColour, and a
    // caller's setColour on this look changes it.
    setColour(juce::TooltipWindow::textColourId, juce::Colour(stompvault::tooltipFrameColour));
}

juce::Rectangle<int> LookandFeel_ToolTip::getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    // Only the size of this layout is used, so the colour passed here makes no difference.
    const juce::TextLayout layout = stompvault::layoutTooltipText(tipText, juce::Colours::black);
    // The cast truncates: a layout 101.7 wide gives a box 125 wide.
    const int w = static_cast<int>(layout.getWidth() + tooltipPaddingX);
    const int h = static_cast<int>(layout.getHeight() + tooltipPaddingY);
    return stompvault::placeTooltip(w, h, screenPos, parentArea);
}

void LookandFeel_ToolTip::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    // The 2-pixel frame is drawn over the fill, inside the box's bounds.
    g.fillAll(juce::Colour(stompvault::editorLightGrey));
    g.setColour(juce::Colour(stompvault::tooltipFrameColour));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 2.0f);
    // The text is laid out again with the same text and format as in getTooltipBounds, so it
    // matches the size the box was given.
    stompvault::layoutTooltipText(text, findColour(juce::TooltipWindow::textColourId))
        .draw(g, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}
