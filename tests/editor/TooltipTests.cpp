// Tooltip placement, sizing and drawing.
#include "EditorTestSupport.h"

#include "EditorFont.h"
#include "TooltipLook.h"

using namespace stompvault;

namespace
{
struct PlacementCase
{
    const char* name;
    int boxWidth;
    int boxHeight;
    juce::Point<int> pointer;
    juce::Rectangle<int> expected;
};

class TooltipPlacement : public ::testing::TestWithParam<PlacementCase>
{
};

// placeTooltip gets the box size, the pointer and the 480x672 area, and must return the box's
// rectangle on screen exactly as each case expects.
TEST_P(TooltipPlacement, BoxSitsOnTheSideFacingTheMiddleAndStaysInside)
{
    const auto& c = GetParam();
    EXPECT_EQ(placeTooltip(c.boxWidth, c.boxHeight, c.pointer, {0, 0, 480, 672}), c.expected);
}

// The expected rectangles follow one rule. A pointer in the left half puts the box 24 px to its
// right (100 → 124), and one in the right half puts it 12 px to its left (470 − 174 − 12 = 284). A
// pointer in the lower half puts it 6 px above (500 − 34 − 6 = 460), and one in the upper half 6
// px below. A box that runs over an edge is pushed back: 224 + 424 > 480 gives x = 56. A box
// bigger than the area is cut to the area.
INSTANTIATE_TEST_SUITE_P(MainPanel, TooltipPlacement,
                         ::testing::Values(PlacementCase{"LowerLeft", 174, 34, {100, 500}, {124, 460, 174, 34}},
                                           PlacementCase{"UpperRight", 174, 34, {470, 20}, {284, 26, 174, 34}},
                                           PlacementCase{
                                               "CentreCountsAsUpperLeft", 174, 34, {240, 336}, {264, 342, 174, 34}},
                                           PlacementCase{"LowerRight", 174, 34, {300, 660}, {114, 620, 174, 34}},
                                           PlacementCase{"PushedBackInside", 424, 34, {200, 10}, {56, 16, 424, 34}},
                                           PlacementCase{"LargerThanTheArea", 500, 700, {10, 10}, {0, 0, 480, 672}}),
                         caseName<PlacementCase>);

TEST(TooltipLook, BoxIsTheTruncatedLayoutSizePlusPadding)
{
    LookandFeel_ToolTip look;
    for (const juce::String text : {"Input level", "Show or hide these help texts over the controls"})
    {
        const auto layout = layoutTooltipText(text, juce::Colours::black);
        // The pointer (100, 100) is in the upper-left half, so the placement rule gives (124,
        // 106).
        const auto bounds = look.getTooltipBounds(text, {100, 100}, {0, 0, 480, 672});
        // The layout's float sizes plus the padding are truncated by the cast, not rounded.
        EXPECT_EQ(bounds.getWidth(), static_cast<int>(layout.getWidth() + 24.0f)) << text;
        EXPECT_EQ(bounds.getHeight(), static_cast<int>(layout.getHeight() + 18.0f)) << text;
        EXPECT_EQ(bounds.getPosition(), juce::Point<int>(124, 106)) << text;
    }
}

TEST(TooltipLook, LongTextWrapsIntoBalancedLinesNoWiderThan400)
{
    // The text is "word " repeated many times, so it must be wrapped.
    const juce::String text = juce::String("word ").repeatedString("word ", 60);
    const auto layout = layoutTooltipText(text, juce::Colours::black);
    EXPECT_LE(layout.getWidth(), 400.0f);
    EXPECT_GT(layout.getNumLines(), 1);
    const auto singleLine = layoutTooltipText("word", juce::Colours::black);
    // More than twice one line's height shows at least three lines were laid out.
    EXPECT_GT(layout.getHeight(), 2.0f * singleLine.getHeight());
}

TEST(TooltipLook, DrawsGreyBoxWithFrameAndText)
{
    LookandFeel_ToolTip look;
    // The window's own colour IDs play no part.
    look.setColour(juce::TooltipWindow::backgroundColourId, juce::Colours::red);
    look.setColour(juce::TooltipWindow::outlineColourId, juce::Colours::green);
    const juce::String text = "Output peak level, left and right channel";
    const auto box = look.getTooltipBounds(text, {0, 0}, {0, 0, 480, 672});

    // The last argument clears the image to transparent, so every opaque pixel read later was
    // drawn by drawTooltip.
    juce::Image image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g(image);
        look.drawTooltip(g, text, box.getWidth(), box.getHeight());
    }
    // The corner and the left edge at mid-height carry the frame colour, and (5, 5) is already
    // inside the fill.
    EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), 0xff424242u);
    EXPECT_EQ(image.getPixelAt(1, box.getHeight() / 2).getARGB(), 0xff424242u);
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0xffd9d9d9u);

    // Text of a real typeface darkens the middle of the box.
    int darkPixels = 0;
    // The loop skips 12 px at the sides and 9 px at top and bottom, half of the 24 and 18 of
    // padding, so it counts text pixels only.
    for (int y = 9; y < box.getHeight() - 9; ++y)
        for (int x = 12; x < box.getWidth() - 12; ++x)
            darkPixels += image.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
    EXPECT_GT(darkPixels, 100);
}

TEST(EditorFont, MissingTypefaceFallsBackToAnInstalledOne)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    // The fallback typeface has to exist, or the checks below cannot tell a fallback from a
    // failure.
    ASSERT_TRUE(installed.contains(fallbackTypefaceName)) << "fonts-dejavu-core is not installed";
    // installedTypefaceName returns an installed name as it is and maps an unknown one to the
    // fallback.
    EXPECT_EQ(installedTypefaceName("No Such Typeface 1234"), fallbackTypefaceName);
    EXPECT_EQ(installedTypefaceName(fallbackTypefaceName), fallbackTypefaceName);
    EXPECT_TRUE(installed.contains(installedTypefaceName("Arial")));

    const auto font = makeEditorFont("Arial", 14.0f, juce::Font::bold);
    EXPECT_TRUE(installed.contains(font.getTypefaceName()));
    EXPECT_FLOAT_EQ(font.getHeight(), 14.0f);
    EXPECT_TRUE(font.isBold());
    // The typeface JUCE actually resolved is checked as well as the requested name.
    EXPECT_TRUE(installed.contains(font.getTypefacePtr()->getName()));
}
} // namespace
