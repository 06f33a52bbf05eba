// The info overlay: a dark panel with the maker's logo and four plate buttons. The panel draws
// the buttons' resting faces itself; each button strip shows its resting frame exactly as the
// panel has it, and its second frame (held down, or lamp lit) on the bare panel behind it.

#include "ArtKit.h"
#include "Layout.h"
#include "Painters.h"

#include <cmath>

namespace stompvault::artwork
{
namespace
{
// Each plate button gets one icon; paintIcon uses the lit flag only for lamp.
enum class Icon
{
    globe,
    lamp,
    question,
    cross
};

// place is the button's rectangle in panel coordinates. It is the drawing origin when faces are
// painted onto the panel, and the crop area for both strip frames.
struct PlateButton
{
    Rectangle<int> place;
    const char* text;
    Icon icon;
};

// The order matters: drawInfoImages picks entries 0 to 3 by index for website, tooltips, support
// and close.
const PlateButton buttons[] = {
    {layout::infoWebsite, "WEB SITE", Icon::globe},
    {layout::infoTooltips, "TOOLTIPS", Icon::lamp},
    {layout::infoSupport, "SUPPORT", Icon::question},
    {layout::infoClose, "CLOSE", Icon::cross},
};

// Used only by the lamp icon, whose lit frame shows it at full intensity.
const Colour tooltipLamp{0xff49e36b};

// Each pixel's grey level falls linearly from 0.15 at the top to 0.09 at the bottom (t runs 0 to
// 1). Two small terms are added to it: a noise streak sampled with y scaled by 8, and per-pixel
// hash grain. Green gets 1% more and blue 7% more than red, giving a cool tint.
void paintPanel(Image& panel, const Fonts& fonts)
{
    const auto bounds = panel.getBounds().toFloat();
    kit::shadePixels(panel, panel.getBounds(),
                     [&](int x, int y, Colour)
                     {
                         const float t = (float) y / bounds.getHeight();
                         const float streak = kit::valueNoise((float) x, (float) y * 8.0f, 8.0f * 6.0f, 41u) - 0.5f;
                         const float level =
                             0.15f - 0.06f * t + 0.012f * streak + 0.008f * (kit::hashNoise(x, y, 42u) - 0.5f);
                         return Colour::fromFloatRGBA(level, level * 1.01f, level * 1.07f, 1.0f);
                     });

    Graphics g(panel);
    // Frame: a thin bright bevel inside a dark rim.
    g.setColour(Colour(0xff0c0d0e));
    g.drawRect(panel.getBounds(), 2);
    g.setColour(Colour(0xff6b7077));
    g.drawRect(panel.getBounds().reduced(2), 1);
    g.setColour(Colour(0xff34373c));
    g.drawRect(panel.getBounds().reduced(3), 1);

    // Logo: a ring crossed by a wave, then the maker's name.
    const Point<float> emblem(112.0f, 48.0f);
    const float r = 21.0f;
    g.setColour(Colour(0xffd9d9d9));
    g.drawEllipse(emblem.x - r, emblem.y - r, r * 2.0f, r * 2.0f, 3.0f);
    Path wave;
    // Samples 49 points from emblem.x − 16.8 to emblem.x + 16.8 (0.8 r each side) over 1.25 sine
    // periods with a 7 px amplitude. y is subtracted, so the wave rises first.
    for (int i = 0; i <= 48; ++i)
    {
        const float x = emblem.x - r * 0.8f + r * 1.6f * (float) i / 48.0f;
        const float y = emblem.y - 7.0f * std::sin((float) i / 48.0f * juce::MathConstants<float>::twoPi * 1.25f);
        if (i == 0)
            wave.startNewSubPath(x, y);
        else
            wave.lineTo(x, y);
    }
    g.setColour(Colour(0xffe7a43a));
    g.strokePath(wave, juce::PathStrokeType(2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    kit::label(g, "QUORVAN", kit::font(fonts.sansBold, 25.0f, 0.18f), Colour(0xffe6e7ea),
               {142.0f, 28.0f, 170.0f, 30.0f}, juce::Justification::centredLeft, Colours::black.withAlpha(0.8f), 2.0f);
    kit::label(g, "AUDIO  INSTRUMENTS", kit::font(fonts.sans, 9.5f, 0.3f), Colour(0xff9a9ea6),
               {143.0f, 57.0f, 170.0f, 12.0f}, juce::Justification::centredLeft);

    auto rule = [&g](float y, float x0, float x1)
    {
        g.setColour(Colours::black.withAlpha(0.6f));
        g.drawLine(x0, y, x1, y, 1.0f);
        g.setColour(Colours::white.withAlpha(0.08f));
        g.drawLine(x0, y + 1.0f, x1, y + 1.0f, 1.0f);
    };
    rule(90.0f, 24.0f, 366.0f);
    rule(152.0f, 60.0f, 330.0f);
    rule(530.0f, 24.0f, 366.0f);
}

void paintIcon(Graphics& g, Icon icon, Point<float> c, Colour ink, bool lit)
{
    switch (icon)
    {
        case Icon::globe:
        {
            g.setColour(ink);
            g.drawEllipse(c.x - 8.0f, c.y - 8.0f, 16.0f, 16.0f, 1.5f);
            g.drawEllipse(c.x - 3.5f, c.y - 8.0f, 7.0f, 16.0f, 1.2f);
            g.drawLine(c.x - 8.0f, c.y, c.x + 8.0f, c.y, 1.2f);
            g.drawLine(c.x - 6.8f, c.y - 4.0f, c.x + 6.8f, c.y - 4.0f, 1.0f);
            g.drawLine(c.x - 6.8f, c.y + 4.0f, c.x + 6.8f, c.y + 4.0f, 1.0f);
            break;
        }
        // The lamp ignores ink. lit chooses full or zero intensity, and nothing else in the face
        // tells the lamp frames apart.
        case Icon::lamp: kit::jewelLamp(g, c, 5.5f, 2.2f, tooltipLamp, lit ? 1.0f : 0.0f, 15.0f); break;
        // Only the ring is drawn here; paintButtonFace lays the "?" glyph over it.
        case Icon::question:
        {
            g.setColour(ink);
            g.drawEllipse(c.x - 8.0f, c.y - 8.0f, 16.0f, 16.0f, 1.5f);
            break;
        }
        case Icon::cross:
        {
            g.setColour(ink);
            g.drawLine(c.x - 5.5f, c.y - 5.5f, c.x + 5.5f, c.y + 5.5f, 2.2f);
            g.drawLine(c.x - 5.5f, c.y + 5.5f, c.x + 5.5f, c.y - 5.5f, 2.2f);
            break;
        }
    }
}

// One plate button in its own coordinates (0, 0, width, height).
void paintButtonFace(Graphics& g, const Fonts& fonts, const PlateButton& button, bool pressed, bool lit)
{
    // The plate is 22 px shorter than the button and centred vertically, with 10 px margins at the
    // sides. For example, a 60 px tall button gets a 38 px plate starting at y = 11.
    const float width = (float) button.place.getWidth(), height = (float) button.place.getHeight();
    const float plateHeight = height - 22.0f;
    Rectangle<float> plate(10.0f, (height - plateHeight) * 0.5f, width - 20.0f, plateHeight);

    // Recess in the panel that the plate sits in.
    g.setColour(Colours::black.withAlpha(0.55f));
    // The recess is drawn before any press offset, so it stays in place while the plate moves
    // inside it.
    g.fillRoundedRectangle(plate.expanded(3.0f), 9.0f);
    g.setColour(Colours::white.withAlpha(0.07f));
    g.drawLine(plate.getX() + 4.0f, plate.getBottom() + 3.5f, plate.getRight() - 4.0f, plate.getBottom() + 3.5f, 1.0f);

    // A pressed plate sits 1 px lower and has no drop shadow. It also gets a darker gradient that
    // runs from dark at the top to lighter at the bottom, a dimmer top highlight and greyer ink.
    if (pressed)
        plate = plate.translated(0.0f, 1.0f);
    Path platePath;
    platePath.addRoundedRectangle(plate, 7.0f);
    if (!pressed)
        kit::dropShadow(g, platePath, Colours::black.withAlpha(0.7f), 3, {0, 2});
    const Colour top = pressed ? Colour(0xff2a2c30) : Colour(0xff52565d);
    const Colour bottom = pressed ? Colour(0xff383b40) : Colour(0xff2b2d31);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, plate.getY(), bottom, 0.0f, plate.getBottom(), false));
    g.fillPath(platePath);
    g.setColour(Colours::white.withAlpha(pressed ? 0.05f : 0.22f));
    g.drawLine(plate.getX() + 7.0f, plate.getY() + 0.8f, plate.getRight() - 7.0f, plate.getY() + 0.8f, 1.0f);
    g.setColour(Colours::black.withAlpha(0.85f));
    g.drawRoundedRectangle(plate, 7.0f, 1.0f);

    const Colour ink = pressed ? Colour(0xffb5b8be) : Colour(0xffe4e6ea);
    // The icon sits 26 px in from the plate's left edge, and the text area starts 44 px in, so the
    // two never overlap.
    const Point<float> iconCentre(plate.getX() + 26.0f, plate.getCentreY());
    paintIcon(g, button.icon, iconCentre, ink, lit);
    const auto textFont = kit::font(fonts.sansBold, 14.0f, 0.14f);
    if (button.icon == Icon::question)
        kit::label(g, "?", kit::font(fonts.sansBold, 12.0f), ink,
                   Rectangle<float>(16.0f, 16.0f).withCentre(iconCentre));
    kit::label(g, button.text, textFont, ink, plate.withTrimmedLeft(44.0f).withTrimmedRight(12.0f),
               juce::Justification::centred, Colours::black.withAlpha(0.85f), 1.0f);
}
} // namespace

InfoImages drawInfoImages(const Fonts& fonts)
{
    // This bare panel, with no buttons, is kept so the second strip frames can redraw a face over
    // clean background.
    Image bare(Image::RGB, layout::infoPanel.getWidth(), layout::infoPanel.getHeight(), false);
    paintPanel(bare, fonts);

    InfoImages result;
    // A deep copy, so painting the resting faces onto background leaves bare untouched for the
    // strips.
    result.background = bare.createCopy();
    {
        Graphics g(result.background);
        for (const auto& button : buttons)
        {
            // Restoring the state after each button resets the origin and clip, so the next
            // button's place is read in panel coordinates again.
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(button.place.getPosition());
            g.reduceClipRegion(0, 0, button.place.getWidth(), button.place.getHeight());
            paintButtonFace(g, fonts, button, false, false);
        }
    }

    // Frame 0 is cropped straight from the finished background, so it matches the panel pixel for
    // pixel. Every later frame draws the bare crop and repaints the face: lit but not pressed when
    // secondIsLamp, pressed otherwise.
    auto strip = [&](const PlateButton& button, bool secondIsLamp)
    {
        const Image resting = kit::crop(result.background, button.place);
        const Image behind = kit::crop(bare, button.place);
        return kit::filmstrip(Image::RGB, {button.place.getWidth(), button.place.getHeight()}, layout::buttonFrames, {},
                              [&](Graphics& g, int frame)
                              {
                                  if (frame == 0)
                                  {
                                      g.drawImageAt(resting, 0, 0);
                                      return;
                                  }
                                  g.drawImageAt(behind, 0, 0);
                                  paintButtonFace(g, fonts, button, !secondIsLamp, secondIsLamp);
                              });
    };
    // Only the tooltips button uses the lamp frame; the other three show a pressed plate as their
    // second frame.
    result.website = strip(buttons[0], false);
    result.tooltips = strip(buttons[1], true);
    result.support = strip(buttons[2], false);
    result.close = strip(buttons[3], false);
    return result;
}
} // namespace stompvault::artwork
