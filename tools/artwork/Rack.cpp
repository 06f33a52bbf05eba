// The top rack shared by all three plug-ins (level sections, meters, bypass and info buttons), the
// pedal board surface and the enclosure every pedal is built on.

#include "ArtKit.h"
#include "Layout.h"
#include "Painters.h"

#include <cmath>

namespace stompvault::artwork
{
namespace
{
// rackText is for titles and channel letters; rackTextDim for sub-labels, the pedal caption and
// scale marks.
const Colour rackText{0xffc9ccd1};
const Colour rackTextDim{0xff868a91};

//==============================================================================
// Meter geometry, in strip coordinates: a channel letter, then 24 segments in three colour zones
// with a small gap between zones. Rows 0 and 9 stay window-dark, because the channel 1 strip is
// drawn over the last row of the channel 0 strip.

constexpr int segmentWidth = 3;
// Segments fill rows 2 to 7; the lit halo reaches rows 1 to 8, so rows 0 and 9 stay dark.
constexpr int segmentTop = 2;
constexpr int segmentHeight = 6;

// A 4 px pitch (3 px segment, 1 px gap) from x 20, plus 2 px after segment 18 and 2 more after 22:
// segment 1 is at 20, 18 at 88, 19 at 94, 22 at 106, 23 at 112, 24 at 116.
int segmentX(int segment) // 1-based
{
    return 20 + (segment - 1) * 4 + (segment > 18 ? 2 : 0) + (segment > 22 ? 2 : 0);
}

Colour segmentColour(int segment, bool lit)
{
    // Zones: segments 1 to 18, 19 to 22, and 23 on, the same breaks as segmentX's gaps; unlit
    // segments are their colour mixed 80% towards near-black.
    const Colour colour = segment <= 18 ? Colour(0xff3ee45c) : segment <= 22 ? Colour(0xffffd83a) : Colour(0xffff3b2e);
    return lit ? colour : kit::mix(colour, Colour(0xff0b0c0d), 0.8f);
}

// Draws segments 1 to count at row 0 of the current origin; count 0 draws nothing. The window uses
// it unlit for all segments, and each meter frame uses it lit for that frame's count.
void paintMeterSegments(Graphics& g, int count, bool lit)
{
    for (int segment = 1; segment <= count; ++segment)
    {
        const float x = (float) segmentX(segment);
        const Colour colour = segmentColour(segment, lit);
        if (lit)
        {
            // A faint halo inside the window rows, then the bright segment with a hot centre.
            g.setColour(colour.withAlpha(0.28f));
            // The halo is 1 px larger on every side at 28% opacity, under the full-colour segment.
            g.fillRect(x - 1.0f, (float) segmentTop - 1.0f, (float) segmentWidth + 2.0f, (float) segmentHeight + 2.0f);
            g.setColour(colour);
            g.fillRect(x, (float) segmentTop, (float) segmentWidth, (float) segmentHeight);
            g.setColour(kit::mix(colour, Colours::white, 0.45f));
            // A one-pixel column of the colour mixed towards white gives each lit segment a hot
            // centre.
            g.fillRect(x + 1.0f, (float) segmentTop + 1.0f, 1.0f, (float) segmentHeight - 2.0f);
        }
        else
        {
            g.setColour(colour);
            g.fillRect(x, (float) segmentTop, (float) segmentWidth, (float) segmentHeight);
        }
    }
}

// The dark window behind a channel pair, the channel letters and the unlit segments.
void paintMeterWindow(Graphics& g, const Fonts& fonts, Rectangle<int> channel0)
{
    // 19 rows hold both channels: channel 0 on rows 0 to 9 and channel 1, drawn 9 rows lower, on
    // rows 9 to 18, sharing row 9.
    const Rectangle<int> window = channel0.withHeight(19);
    // The bezel reaches 2 px past the window on every side.
    const auto outer = window.toFloat().expanded(2.0f);

    // Bezel: shadowed upper edge, light lower edge.
    g.setColour(Colour(0xff0e0f10));
    g.fillRoundedRectangle(outer, 3.0f);
    g.setColour(Colours::white.withAlpha(0.14f));
    g.drawLine(outer.getX() + 3.0f, outer.getBottom() + 0.5f, outer.getRight() - 3.0f, outer.getBottom() + 0.5f, 1.0f);
    g.setColour(Colour(0xff0a0b0c));
    g.fillRect(window);

    // Glare of the light above the middle of the rack: it falls on the inner end of each window.
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(window);
        // A window left of the rack's middle gets its glare 80% across, a window right of it 20%
        // across, so the glare falls on the end nearer the middle.
        const bool leftOfCentre = window.getCentreX() < layout::windowWidth / 2;
        const float x = (float) window.getX() + (float) window.getWidth() * (leftOfCentre ? 0.8f : 0.2f);
        const float top = (float) window.getY(), bottom = (float) window.getBottom();
        Path band;
        // A slanted band 16 px wide, leaning 12 px to the right from bottom to top, clipped to the
        // window.
        band.addQuadrilateral(x - 4.0f, bottom, x + 12.0f, bottom, x + 24.0f, top, x + 8.0f, top);
        g.setColour(Colours::white.withAlpha(0.07f));
        g.fillPath(band);
    }

    const auto letterFont = kit::font(fonts.sansBold, 9.0f);
    const char* letters[] = {"L", "R"};
    for (int channel = 0; channel < 2; ++channel)
    {
        juce::Graphics::ScopedSaveState state(g);
        // The origin moves to each channel's row so paintMeterSegments' strip coordinates apply;
        // the save state puts the origin back for the next channel and for the scale marks.
        g.setOrigin(window.getX(), window.getY() + 9 * channel);
        // The letter sits in the 20 px left of segment 1.
        kit::label(g, letters[channel], letterFont, rackText, {2.0f, 0.5f, 12.0f, 10.0f});
        paintMeterSegments(g, layout::meterSegments, false);
    }

    // Scale marks above the window at half scale (-6 dB) and full scale (0 dB).
    const auto markFont = kit::font(fonts.sansBold, 8.0f);
    const struct
    {
        int segment;
        const char* text;
    } marks[] = {{11, "-6"}, {22, "0"}};
    for (const auto& mark : marks)
    {
        const float x = (float) (window.getX() + segmentX(mark.segment) + segmentWidth) + 0.5f;
        g.setColour(rackTextDim);
        // The tick runs from 6 to 3 px above the window, with the label from 15 to 6 px above.
        g.drawLine(x, (float) window.getY() - 6.0f, x, (float) window.getY() - 3.0f, 1.0f);
        kit::label(g, mark.text, markFont, rackTextDim, {x - 10.0f, (float) window.getY() - 15.0f, 20.0f, 9.0f});
    }
}

// A dark rounded plate with a darker inner edge and a faint light line just below its bottom, so
// the plate reads as set into the metal.
void paintInsetPlate(Graphics& g, Rectangle<float> plate)
{
    g.setColour(Colour(0xff1c1d20));
    g.fillRoundedRectangle(plate, 6.0f);
    g.setColour(Colours::black.withAlpha(0.55f));
    g.drawRoundedRectangle(plate.reduced(0.5f), 6.0f, 1.0f);
    g.setColour(Colours::white.withAlpha(0.07f));
    g.drawLine(plate.getX() + 6.0f, plate.getBottom() + 0.5f, plate.getRight() - 6.0f, plate.getBottom() + 0.5f, 1.0f);
}

// Knob scale: eleven ticks over the 270 degree sweep, the two ends longer.
void paintKnobScale(Graphics& g, Point<float> centre, float inner, float outer, Colour colour, float width)
{
    // knobAngle(tick, 11) steps 27 degrees per tick: tick 0 at -135, tick 5 straight up, tick 10
    // at +135, the same sweep the knob pointers use.
    for (int tick = 0; tick <= 10; ++tick)
    {
        const float angle = layout::knobAngle(tick, 11);
        const bool end = tick == 0 || tick == 10;
        // The end ticks start 1.5 px further in and are 1.3 times as thick.
        const auto a = centre.getPointOnCircumference(end ? inner - 1.5f : inner, angle);
        const auto b = centre.getPointOnCircumference(outer, angle);
        g.setColour(colour);
        g.drawLine({a, b}, end ? width * 1.3f : width);
    }
}

// The scale ring, radius 25.5 to 29.5, lies outside drawLevelKnob's 21 px skirt. Any knob other
// than inputKnob is captioned OUTPUT.
void paintLevelSection(Graphics& g, const Fonts& fonts, Rectangle<int> knob, Rectangle<float> labelArea)
{
    const auto centre = knob.toFloat().getCentre();
    paintKnobScale(g, centre, 25.5f, 29.5f, rackText.withAlpha(0.8f), 1.3f);
    const auto title = kit::font(fonts.sansBold, 12.0f, 0.08f);
    const auto sub = kit::font(fonts.sansBold, 8.5f, 0.2f);
    kit::label(g, knob == layout::inputKnob ? "INPUT" : "OUTPUT", title, rackText, labelArea.withHeight(14.0f),
               juce::Justification::centred, Colours::black.withAlpha(0.6f), -1.0f);
    // LEVEL sits 15 px below the top of labelArea, under the 14 px title.
    kit::label(g, "LEVEL", sub, rackTextDim, labelArea.withTrimmedTop(15.0f).withHeight(10.0f));
}
} // namespace

//==============================================================================
void paintRack(Graphics& g, const Fonts& fonts)
{
    using namespace layout;
    // The rack covers the full width from the top down to rackBottom.
    const Rectangle<int> rack(0, 0, windowWidth, rackBottom);

    // Brushed dark aluminium: a vertical shade with horizontal streaks.
    {
        // The metal is shaded into its own RGB image, each pixel from its position alone, then
        // drawn at the origin.
        Image metal(Image::RGB, rack.getWidth(), rack.getHeight(), false);
        kit::shadePixels(metal, metal.getBounds(),
                         [](int x, int y, Colour)
                         {
                             // vertical falls from 1.0 at the top to 0.78 at rackBottom, darkening
                             // the rack downwards.
                             const float vertical = 1.0f - 0.22f * (float) y / (float) rackBottom;
                             // Scaling y by 9 makes the noise change nine times faster down than
                             // across, drawing it out into horizontal streaks.
                             const float streak = kit::valueNoise((float) x, (float) y * 9.0f, 9.0f * 7.0f, 11u) - 0.5f;
                             const float grain = kit::hashNoise(x, y, 12u) - 0.5f;
                             // With streak and grain at zero the level is 0.185 at the top; the
                             // result is clamped to 0..1, then red is cut 3% and blue raised 6%
                             // for a cool tint.
                             const float level =
                                 juce::jlimit(0.0f, 1.0f, (0.185f + 0.05f * streak + 0.02f * grain) * vertical);
                             return Colour::fromFloatRGBA(level * 0.97f, level, level * 1.06f, 1.0f);
                         });
        g.drawImageAt(metal, 0, 0);
    }

    // Lower lip of the rack where it meets the board.
    g.setGradientFill(juce::ColourGradient(Colour(0xff4a4d52), 0.0f, (float) rackBottom - 8.0f, Colour(0xff141516),
                                           0.0f, (float) rackBottom, false));
    // The lip is the rack's last 8 rows, a gradient down to near-black, with a light line on its
    // first row.
    g.fillRect(0, rackBottom - 8, windowWidth, 8);
    g.setColour(Colours::white.withAlpha(0.22f));
    g.fillRect(0, rackBottom - 8, windowWidth, 1);

    kit::screw(g, {11.0f, 11.0f}, 5.0f, 0.3f);
    kit::screw(g, {469.0f, 11.0f}, 5.0f, 1.1f);
    kit::screw(g, {11.0f, 153.0f}, 5.0f, 0.7f);
    kit::screw(g, {469.0f, 153.0f}, 5.0f, 0.1f);

    // Maker's name across the top, engraved.
    kit::label(g, "STOMPVAULT", kit::font(fonts.sansBold, 11.0f, 0.45f), Colour(0xff9a9ea5),
               {140.0f, 6.0f, 200.0f, 16.0f}, juce::Justification::centred, Colours::black.withAlpha(0.7f), -1.0f);

    // Section plates.
    paintInsetPlate(g, {26.0f, 32.0f, 164.0f, 130.0f});
    paintInsetPlate(g, {290.0f, 32.0f, 164.0f, 130.0f});
    // The narrow middle plate, x 199 to 281, is the pedal-select section captioned below.
    paintInsetPlate(g, {199.0f, 32.0f, 82.0f, 130.0f});

    // Each call is given only the channel 0 place; paintMeterWindow derives the channel 1 row from
    // it.
    paintMeterWindow(g, fonts, meterInL);
    paintMeterWindow(g, fonts, meterOutL);
    paintLevelSection(g, fonts, inputKnob, {27.0f, 114.0f, 60.0f, 26.0f});
    paintLevelSection(g, fonts, outputKnob, {391.0f, 114.0f, 62.0f, 26.0f});

    // Pedal-select section: a caption over the two buttons.
    kit::label(g, "PEDAL", kit::font(fonts.sansBold, 9.0f, 0.35f), rackTextDim, {199.0f, 44.0f, 82.0f, 12.0f},
               juce::Justification::centred, Colours::black.withAlpha(0.6f), -1.0f);
    // A dark row at y 58 over a faint light row at 59 makes an engraved rule under the caption.
    g.setColour(Colours::black.withAlpha(0.5f));
    g.fillRect(214, 58, 52, 1);
    g.setColour(Colours::white.withAlpha(0.06f));
    g.fillRect(214, 59, 52, 1);
}

// Shades each pixel of area from its position; rows count from area's top, with rails 46 rows tall
// every 84 rows, the first at row 16.
void paintBoardSurface(Image& image, Rectangle<int> area)
{
    // Black hook-and-loop carpet with aluminium rails across it.
    kit::shadePixels(image, area,
                     [area](int x, int y, Colour)
                     {
                         const int row = y - area.getY();
                         const int railPitch = 84, railHeight = 46, railTop = 16;
                         // Adding railPitch * 8 keeps the left operand non-negative for rows above
                         // railTop, since % of a negative number is negative in C++; those rows
                         // are then rejected by row >= railTop. Row 16 gives 0, row 61 gives 45,
                         // row 62 gives 46 (carpet), row 100 gives 0 again.
                         const int inRail = (row - railTop + railPitch * 8) % railPitch;
                         const float grain = kit::hashNoise(x, y, 21u);
                         const float mottle = kit::valueNoise((float) x, (float) y, 5.0f, 22u);
                         if (row >= railTop && inRail < railHeight)
                         {
                             // Anodised rail: brushed along its length, bevelled edges.
                             const float streak =
                                 kit::valueNoise((float) x, (float) y * 12.0f, 12.0f * 9.0f, 23u) - 0.5f;
                             float level = 0.15f + 0.03f * streak + 0.012f * (grain - 0.5f);
                             // The first 2 rows of a rail are brightened as its upper bevel, the
                             // last 3 darkened as its lower bevel.
                             if (inRail < 2)
                                 level += 0.1f;
                             else if (inRail >= railHeight - 3)
                                 level -= 0.08f;
                             // Each rail darkens by up to 25% from its top row to its bottom.
                             level *= 1.0f - 0.25f * (float) inRail / (float) railHeight;
                             return Colour::fromFloatRGBA(level, level * 1.02f, level * 1.07f, 1.0f);
                         }
                         const float level = 0.07f + 0.035f * grain + 0.02f * mottle;
                         return Colour::fromFloatRGBA(level, level, level * 1.04f, 1.0f);
                     });
}

// Order matters: shadow and base gradient first, then a per-pixel finish that reads those colours,
// then sheen, edge stroke, rim and screws over the finish.
void paintEnclosure(Image& image, Rectangle<float> box, Colour body, Finish finish, std::uint32_t seed)
{
    const float corner = 14.0f;
    Path outline;
    outline.addRoundedRectangle(box, corner);
    {
        Graphics g(image);
        kit::dropShadow(g, outline, Colours::black.withAlpha(0.8f), 18, {0, 10});
        // The gradient runs from the top-left corner, lightened, to a point 30% across the bottom,
        // darkened.
        g.setGradientFill(juce::ColourGradient(kit::shade(body, 0.14f), box.getX(), box.getY(),
                                               kit::shade(body, -0.24f), box.getRight() * 0.3f + box.getX() * 0.7f,
                                               box.getBottom(), false));
        g.fillPath(outline);
    }

    // The finish, painted only well inside the outline so the anti-aliased edge stays clean.
    kit::shadePixels(
        image, box.getSmallestIntegerContainer(),
        [=](int x, int y, Colour c)
        {
            // d is the signed distance from the pixel centre to the rounded outline; pixels
            // outside or within 1.5 px of it keep their colour, leaving the anti-aliased edge and
            // the shadow alone.
            const float d = kit::roundedRectDistance((float) x + 0.5f, (float) y + 0.5f, box, corner);
            if (d > -1.5f)
                return c;
            float gain = 1.0f;
            Colour result = c;
            switch (finish)
            {
                // Gloss varies brightness by up to 2.5% either way from pixel to pixel.
                case Finish::gloss: gain += 0.05f * (kit::hashNoise(x, y, seed) - 0.5f); break;
                case Finish::hammertone:
                {
                    // Hammered dimples: the slope of a bumpy height field, lit from the top left.
                    auto height = [seed](float px, float py)
                    { return kit::valueNoise(px, py, 4.5f, seed) + 0.6f * kit::valueNoise(px, py, 11.0f, seed + 1); };
                    const float fx = (float) x, fy = (float) y;
                    // slope compares the height one pixel up-left with one pixel down-right, so
                    // each bump gets a bright side and a dark side.
                    const float slope = height(fx - 1.0f, fy - 1.0f) - height(fx + 1.0f, fy + 1.0f);
                    gain +=
                        0.32f * slope + 0.05f * (height(fx, fy) - 0.8f) + 0.03f * (kit::hashNoise(x, y, seed) - 0.5f);
                    break;
                }
                case Finish::metalflake:
                {
                    const float flake = kit::hashNoise(x, y, seed);
                    gain += 0.06f * (kit::valueNoise((float) x, (float) y, 2.0f, seed + 1) - 0.5f);
                    // Only pixels whose hash exceeds 0.99 become flakes, mixed towards white in
                    // proportion to the excess: 0.995 gives 15%, 1.0 the full 30%.
                    if (flake > 0.99f)
                        result = kit::mix(c, Colours::white, 0.3f * (flake - 0.99f) / 0.01f);
                    break;
                }
            }
            // gain scales all three channels, each clamped to 0..1; alpha is kept from c.
            return Colour::fromFloatRGBA(juce::jlimit(0.0f, 1.0f, result.getFloatRed() * gain),
                                         juce::jlimit(0.0f, 1.0f, result.getFloatGreen() * gain),
                                         juce::jlimit(0.0f, 1.0f, result.getFloatBlue() * gain), c.getFloatAlpha());
        });

    Graphics g(image);
    // A soft sheen across the upper left of the lid.
    {
        juce::Graphics::ScopedSaveState state(g);
        // The sheen is clipped to the outline and fades out 55% across and 35% down the lid.
        g.reduceClipRegion(outline);
        juce::ColourGradient sheen(Colours::white.withAlpha(0.16f), box.getX(), box.getY(),
                                   Colours::white.withAlpha(0.0f), box.getX() + box.getWidth() * 0.55f,
                                   box.getY() + box.getHeight() * 0.35f, false);
        g.setGradientFill(sheen);
        g.fillPath(outline);
    }

    // Rounded edge: lit from above, shadowed below.
    juce::ColourGradient edge(Colours::white.withAlpha(0.5f), 0.0f, box.getY(), Colours::black.withAlpha(0.45f), 0.0f,
                              box.getBottom(), false);
    edge.addColour(0.12, Colours::white.withAlpha(0.12f));
    edge.addColour(0.85, Colours::black.withAlpha(0.12f));
    g.setGradientFill(edge);
    // The 2.5 px stroke runs white at the top to black at the bottom, with weaker stops at 12% and
    // 85%.
    g.strokePath(outline, juce::PathStrokeType(2.5f), juce::AffineTransform());
    g.setColour(Colours::black.withAlpha(0.7f));
    Path rim;
    // The rim is 0.5 px outside the outline, a 1 px dark line closing the edge.
    rim.addRoundedRectangle(box.expanded(0.5f), corner + 0.5f);
    g.strokePath(rim, juce::PathStrokeType(1.0f));

    // Screws sit 13 px in from each corner, inside the 14 px corner radius.
    const float inset = 13.0f;
    kit::screw(g, {box.getX() + inset, box.getY() + inset}, 5.0f, 0.4f);
    kit::screw(g, {box.getRight() - inset, box.getY() + inset}, 5.0f, 1.2f);
    kit::screw(g, {box.getX() + inset, box.getBottom() - inset}, 5.0f, 0.9f);
    kit::screw(g, {box.getRight() - inset, box.getBottom() - inset}, 5.0f, 0.2f);
}

//==============================================================================
Image drawLevelKnob(const Image& background, Rectangle<int> place, Colour capMetal, Colour pointer)
{
    // The backdrop is the background cut at place, so each RGB frame starts from the board art and
    // the knob is drawn over it.
    const Image backdrop = kit::crop(background, place);
    constexpr int frames = layout::knobFrames;
    return kit::filmstrip(
        Image::RGB, {place.getWidth(), place.getHeight()}, frames, backdrop,
        [&](Graphics& g, int frame)
        {
            // Centre (33, 33) with a 21 px skirt and a 15.5 px cap in every frame; only the angle
            // changes.
            const Point<float> c(33.0f, 33.0f);
            const float angle = layout::knobAngle(frame, frames);
            const float skirt = 21.0f, cap = 15.5f;

            Path body;
            body.addEllipse(c.x - skirt, c.y - skirt, skirt * 2.0f, skirt * 2.0f);
            kit::dropShadow(g, body, Colours::black.withAlpha(0.75f), 5, {1, 3});

            // Knurled black skirt; the ridges turn with the knob.
            g.setGradientFill(juce::ColourGradient(Colour(0xff3a3c40), c.x, c.y - skirt, Colour(0xff0d0e0f), c.x,
                                                   c.y + skirt, false));
            g.fillPath(body);
            // 36 ridges every 10 degrees, offset by the knob angle so they turn; their brightness
            // depends on their absolute angle, so the lit side stays put while the ridges move.
            for (int ridge = 0; ridge < 36; ++ridge)
            {
                const float a = angle + (float) ridge * juce::MathConstants<float>::twoPi / 36.0f;
                const float light = 0.5f - 0.5f * std::cos(a + juce::MathConstants<float>::pi * 0.25f);
                g.setColour(Colours::white.withAlpha(0.05f + 0.12f * light));
                g.drawLine({c.getPointOnCircumference(cap + 1.5f, a), c.getPointOnCircumference(skirt - 0.8f, a)},
                           0.9f);
            }

            // Brushed aluminium cap: a turned finish with concentric grain and a fixed light.
            kit::metalDisc(g, c, cap + 0.8f, Colour(0xff5e6166), 0.8f);
            kit::metalDisc(g, c, cap, capMetal, 0.55f);
            // Rings every 1.5 px from r = 2 alternate light and dark: r = 2 gives (int) 4 % 2 = 0,
            // light; r = 3.5 gives 7 % 2 = 1, dark.
            for (float r = 2.0f; r < cap; r += 1.5f)
            {
                g.setColour((int) (r * 2.0f) % 2 == 0 ? Colours::white.withAlpha(0.07f)
                                                      : Colours::black.withAlpha(0.05f));
                g.drawEllipse(c.x - r, c.y - r, r * 2.0f, r * 2.0f, 0.6f);
            }
            // The light catches the turned surface in two opposite fans (a conic highlight, built
            // from thin wedges); it stays put while the knob turns.
            constexpr int wedges = 48;
            const float step = juce::MathConstants<float>::twoPi / (float) wedges;
            for (int w = 0; w < wedges; ++w)
            {
                const float a = (float) w * step;
                // cos(2(a + 0.8)) repeats every half turn, giving two opposite bright fans up to
                // 26% white and two dark ones up to 12% black.
                const float facing = std::cos(2.0f * (a + 0.8f));
                Path wedge;
                // Each wedge spans 2% more than its step so neighbours overlap and no seams show.
                wedge.addPieSegment(c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f, a, a + step * 1.02f, 0.0f);
                g.setColour(facing > 0.0f ? Colours::white.withAlpha(0.26f * facing * facing)
                                          : Colours::black.withAlpha(0.12f * facing * facing));
                g.fillPath(wedge);
            }

            // Pointer: an engraved line on the cap running out to a bright mark on the skirt.
            const auto inner = c.getPointOnCircumference(4.0f, angle);
            const auto capEdge = c.getPointOnCircumference(cap - 1.5f, angle);
            g.setColour(Colour(0xff16171a));
            g.drawLine({inner, capEdge}, 2.6f);
            g.setColour(Colours::white.withAlpha(0.35f));
            g.drawLine({inner.translated(0.4f, 0.8f), capEdge.translated(0.4f, 0.8f)}, 0.7f);
            g.setColour(pointer);
            // The coloured mark runs on the skirt, from just outside the cap to just inside the
            // skirt edge.
            g.drawLine({c.getPointOnCircumference(cap + 1.8f, angle), c.getPointOnCircumference(skirt - 1.2f, angle)},
                       2.6f);
        });
}

Image drawMeterStrip(const Image& background, Rectangle<int> place)
{
    const Image backdrop = kit::crop(background, place);
    // meterSegments + 1 frames: frame n lights segments 1 to n over the backdrop, which already
    // shows them unlit, so frame 0 shows none lit.
    return kit::filmstrip(Image::RGB, {place.getWidth(), place.getHeight()}, layout::meterSegments + 1, backdrop,
                          [](Graphics& g, int frame) { paintMeterSegments(g, frame, true); });
}

Image drawBypassButton(const Image& background, const Fonts& fonts)
{
    const auto place = layout::bypassButton;
    const Image backdrop = kit::crop(background, place);
    return kit::filmstrip(
        Image::RGB, {place.getWidth(), place.getHeight()}, layout::buttonFrames, backdrop,
        [&](Graphics& g, int frame)
        {
            // Frame 1 is the bypassed state: the red lamp is lit and the label brighter.
            const bool bypassed = frame == 1;
            // The face and its shadow stay clear of the strip's edge, which must match the board.
            const Rectangle<float> face(7.0f, 5.0f, 58.0f, 34.0f);
            Path facePath;
            facePath.addRoundedRectangle(face, 5.0f);
            kit::dropShadow(g, facePath, Colours::black.withAlpha(0.8f), 3, {0, 2});
            g.setGradientFill(juce::ColourGradient(Colour(0xff45484d), 0.0f, face.getY(), Colour(0xff222326), 0.0f,
                                                   face.getBottom(), false));
            g.fillPath(facePath);
            g.setColour(Colours::white.withAlpha(0.2f));
            g.drawLine(face.getX() + 5.0f, face.getY() + 0.8f, face.getRight() - 5.0f, face.getY() + 0.8f, 1.0f);
            g.setColour(Colours::black.withAlpha(0.8f));
            g.drawRoundedRectangle(face.expanded(0.5f), 5.5f, 1.0f);

            // The lamp sits at (19, 22), left of the BYPASS label box that starts at x 27.
            kit::jewelLamp(g, {19.0f, 22.0f}, 4.5f, 2.0f, Colour(0xffff2b1c), bypassed ? 1.0f : 0.0f, 11.0f);
            kit::label(g, "BYPASS", kit::font(fonts.sansBold, 9.0f, 0.02f),
                       bypassed ? Colour(0xfff2f3f5) : Colour(0xffbfc2c7), {27.0f, 16.0f, 38.0f, 12.0f},
                       juce::Justification::centred, Colours::black.withAlpha(0.8f), 1.0f);
        });
}

Image drawInfoButton(const Image& background, const Fonts& fonts)
{
    const auto place = layout::infoButton;
    const Image backdrop = kit::crop(background, place);
    return kit::filmstrip(
        Image::RGB, {place.getWidth(), place.getHeight()}, layout::buttonFrames, backdrop,
        [&](Graphics& g, int frame)
        {
            // Frame 1 is the on state: a lighter face, a brighter top highlight, white ink and a
            // glow behind the icon.
            const bool on = frame == 1;
            const Rectangle<float> face(7.0f, 3.0f, 58.0f, 26.0f);
            Path facePath;
            facePath.addRoundedRectangle(face, 5.0f);
            kit::dropShadow(g, facePath, Colours::black.withAlpha(0.8f), 3, {0, 2});
            const Colour top = on ? Colour(0xff6a6e75) : Colour(0xff45484d);
            const Colour bottom = on ? Colour(0xff3a3d42) : Colour(0xff222326);
            g.setGradientFill(juce::ColourGradient(top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false));
            g.fillPath(facePath);
            g.setColour(Colours::white.withAlpha(on ? 0.32f : 0.2f));
            g.drawLine(face.getX() + 5.0f, face.getY() + 0.8f, face.getRight() - 5.0f, face.getY() + 0.8f, 1.0f);
            g.setColour(Colours::black.withAlpha(0.8f));
            g.drawRoundedRectangle(face.expanded(0.5f), 5.5f, 1.0f);

            const Colour ink = on ? Colour(0xffffffff) : Colour(0xffbfc2c7);
            // The icon is a 6 px radius circle at (20, 16) with the i centred in it; INFO starts
            // at x 29, right of the circle.
            const Point<float> icon(20.0f, 16.0f);
            if (on)
                kit::softGlow(g, icon, 10.0f, Colour(0xff9fd0ff).withAlpha(0.45f));
            g.setColour(ink);
            g.drawEllipse(icon.x - 6.0f, icon.y - 6.0f, 12.0f, 12.0f, 1.4f);
            kit::label(g, "i", kit::font(fonts.serifBold, 11.0f), ink, {icon.x - 5.0f, icon.y - 6.5f, 10.0f, 13.0f});
            kit::label(g, "INFO", kit::font(fonts.sansBold, 10.0f, 0.12f), ink, {29.0f, 10.0f, 34.0f, 12.0f},
                       juce::Justification::centred, Colours::black.withAlpha(0.8f), 1.0f);
        });
}
} // namespace stompvault::artwork
