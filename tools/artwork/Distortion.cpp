// The two distortion pedals: enclosure and lettering on the background, the five knobs they share,
// and each pedal's own cabinet switch, footswitch and status LED.

#include "ArtKit.h"
#include "Layout.h"
#include "Painters.h"

#include <cmath>

namespace stompvault::artwork
{
namespace
{
// The enclosure in background pixels spans x 80 to 400 and y 182 to 638. Its horizontal centre, x
// 240, is the centre both faces use for their title areas: the Grind Vale badge is 108 + 264 / 2
// and the Iron Sway band is 82.5 + 315 / 2.
const Rectangle<float> enclosure{80.0f, 182.0f, 320.0f, 456.0f};

// A per-plug-in palette that the background painters read. Ink and inkUnder are always passed
// together, so every label gets the same engraving offset beneath it.
struct DistortionLook
{
    Colour body;
    Finish finish;
    Colour ink;      // labels and scale
    Colour inkUnder; // engraving shadow or highlight under the labels
};

// Only Iron Sway gets the teal hammertone with light ink and a dark under-shadow. Any other value
// falls through to the orange gloss with dark ink and a faint white highlight underneath.
DistortionLook lookOf(Plugin plugin)
{
    if (plugin == Plugin::ironsway)
        return {Colour(0xff2d6f79), Finish::hammertone, Colour(0xffeef3f4), Colours::black.withAlpha(0.55f)};
    return {Colour(0xffd9621c), Finish::gloss, Colour(0xff141110), Colours::white.withAlpha(0.22f)};
}

// The scale uses knobAngle with 11 steps, the same function drawPedalKnob uses for its frames, so
// tick 0, 5 and 10 meet the pointer at frame 0, the middle frame and the last frame. The marks run
// from radius 29 to 34, outside the knob's 25-pixel skirt.
void paintKnobScale(Graphics& g, Rectangle<int> knob, Colour ink)
{
    const auto c = knob.toFloat().getCentre();
    for (int tick = 0; tick <= 10; ++tick)
    {
        // Ticks 0, 5 and 10 are short radial strokes; the eight in between are small dots, each
        // 2.4 px across on radius 31.5.
        const float angle = layout::knobAngle(tick, 11);
        const bool end = tick == 0 || tick == 10;
        g.setColour(ink);
        if (end || tick == 5)
            g.drawLine({c.getPointOnCircumference(29.0f, angle), c.getPointOnCircumference(34.0f, angle)}, 1.8f);
        else
        {
            const auto dot = c.getPointOnCircumference(31.5f, angle);
            g.fillEllipse(dot.x - 1.2f, dot.y - 1.2f, 2.4f, 2.4f);
        }
    }
}

// The 60 x 11 label box fills the bottom 11 rows of the knob's rectangle, centred on it. It is
// painted on the background, so it stays visible only where the ARGB knob strip drawn later is
// transparent.
void knobLabel(Graphics& g, const Fonts& fonts, const DistortionLook& look, Rectangle<int> knob, const char* text)
{
    const auto area =
        Rectangle<float>((float) knob.getCentreX() - 30.0f, (float) knob.getBottom() - 11.0f, 60.0f, 11.0f);
    kit::label(g, text, kit::font(fonts.sansBold, 10.5f, 0.1f), look.ink, area, juce::Justification::centred,
               look.inkUnder, 1.0f);
}

// Paints into an existing Graphics after the enclosure, knob scales and labels, so the badge
// covers whatever enclosure pixels lie at y 524 to 608.
void paintGrindvaleFace(Graphics& g, const Fonts& fonts, const DistortionLook& look)
{
    // Silk-screened pinstripe along the edge of the lid.
    g.setColour(look.ink.withAlpha(0.85f));
    g.drawRoundedRectangle(enclosure.reduced(5.5f), 9.0f, 1.4f);

    // Black title badge with cream lettering.
    const Colour cream(0xfff3e3c3);
    // The badge spans x 108 to 372, leaving a 28-pixel margin inside the enclosure on each side.
    const Rectangle<float> badge(108.0f, 524.0f, 264.0f, 84.0f);
    g.setColour(Colour(0xff151210));
    g.fillRoundedRectangle(badge, 10.0f);
    g.setColour(cream);
    g.drawRoundedRectangle(badge.reduced(4.0f), 7.0f, 1.2f);

    kit::label(g, "STOMPVAULT", kit::font(fonts.sansBold, 9.0f, 0.5f), cream.withAlpha(0.85f),
               {badge.getX(), badge.getY() + 9.0f, badge.getWidth(), 11.0f});
    // The title is built as a path so it can be filled twice: first in black shifted 2 px down as
    // a drop shadow, then with the gradient on top.
    const auto title = kit::textPath("Grind Vale", kit::font(fonts.serifBold, 36.0f, 0.02f),
                                     {badge.getCentreX(), badge.getY() + 44.0f});
    g.setColour(Colour(0xff000000));
    g.fillPath(title, juce::AffineTransform::translation(0.0f, 2.0f));
    // The gradient uses absolute y values, 554 to 582 (badge top 524 + 30 and + 58), because the
    // title path sits in background coordinates. Light cream at the top turns to orange near the
    // baseline.
    g.setGradientFill(juce::ColourGradient(Colour(0xffffd9a0), 0.0f, badge.getY() + 30.0f, Colour(0xffe0782e), 0.0f,
                                           badge.getY() + 58.0f, false));
    g.fillPath(title);
    kit::label(g, "DISTORTION", kit::font(fonts.sansBold, 9.5f, 0.55f), cream,
               {badge.getX(), badge.getBottom() - 21.0f, badge.getWidth(), 11.0f});
}

// Draws a striped title band across the enclosure, then the chrome-style title and the line name
// below it.
void paintIronswayFace(Graphics& g, const Fonts& fonts, const DistortionLook& look)
{
    // A dark band with diagonal stripes behind the title.
    const Rectangle<float> band(enclosure.getX() + 2.5f, 528.0f, enclosure.getWidth() - 5.0f, 76.0f);
    // At 0.92 alpha a trace of the hammertone finish still shows through the band.
    g.setColour(Colour(0xff10282c).withAlpha(0.92f));
    g.fillRect(band);
    {
        // The clip is limited to this block. Without restoring it, the STOMPVAULT label drawn 9 px
        // below the band would be clipped away.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(band.toNearestInt());
        g.setColour(Colours::white.withAlpha(0.05f));
        // Each stripe leans 60 px to the right between the band's bottom and top. Starting 80 px
        // left of the band keeps the top-left corner covered. With an 18 px step and 9 px width,
        // stripes and gaps alternate evenly.
        for (float x = band.getX() - 80.0f; x < band.getRight(); x += 18.0f)
        {
            Path stripe;
            stripe.addQuadrilateral(x, band.getBottom(), x + 9.0f, band.getBottom(), x + 9.0f + 60.0f, band.getY(),
                                    x + 60.0f, band.getY());
            g.fillPath(stripe);
        }
    }
    // The two 2-pixel steel rules are drawn after the stripes so the stripes never cross them.
    g.setColour(Colour(0xffb9c7c9));
    g.fillRect(band.getX(), band.getY(), band.getWidth(), 2.0f);
    g.fillRect(band.getX(), band.getBottom() - 2.0f, band.getWidth(), 2.0f);

    // The title is stretched 8 % wider and slanted by 0.12. Its shadow is offset 2 px right and
    // 2.5 px down before the steel fill.
    const auto title = kit::textPath("IRON SWAY", kit::font(fonts.sansBold, 36.0f, 0.06f, 1.08f),
                                     {band.getCentreX(), band.getY() + 31.0f}, 0.12f);
    g.setColour(Colours::black);
    g.fillPath(title, juce::AffineTransform::translation(2.0f, 2.5f));
    juce::ColourGradient steel(Colour(0xffffffff), 0.0f, band.getY() + 16.0f, Colour(0xff8fa3a7), 0.0f,
                               band.getY() + 46.0f, false);
    // Stops at 0.5 and 0.55 make an abrupt step from light to darker steel halfway down the
    // letters, giving a chrome horizon.
    steel.addColour(0.5, Colour(0xffd5e0e2));
    steel.addColour(0.55, Colour(0xff9fb2b5));
    g.setGradientFill(steel);
    g.fillPath(title);
    kit::label(g, "HIGH GAIN DISTORTION", kit::font(fonts.sansBold, 9.0f, 0.5f), Colour(0xffb9d7db),
               {band.getX(), band.getBottom() - 20.0f, band.getWidth(), 11.0f});
    kit::label(g, "STOMPVAULT", kit::font(fonts.sansBold, 9.0f, 0.5f), look.ink.withAlpha(0.8f),
               {band.getX(), band.getBottom() + 9.0f, band.getWidth(), 11.0f}, juce::Justification::centred,
               look.inkUnder, 1.0f);
}
} // namespace

// Paints the enclosure, knob scales and labels, switch captions, the LED bezel and the plug-in's
// face into the shared background. Later steps draw over earlier ones.
void paintDistortionPedal(Image& background, Plugin plugin, const Fonts& fonts)
{
    const auto look = lookOf(plugin);
    // Each plug-in passes its own constant to paintEnclosure along with its body colour and
    // finish.
    paintEnclosure(background, enclosure, look.body, look.finish, plugin == Plugin::ironsway ? 71u : 61u);

    Graphics g(background);
    using namespace layout;
    for (auto knob : {gainKnob, bassKnob, middleKnob, trebleKnob, levelKnob})
        paintKnobScale(g, knob, look.ink);
    knobLabel(g, fonts, look, gainKnob, "GAIN");
    knobLabel(g, fonts, look, bassKnob, "BASS");
    knobLabel(g, fonts, look, middleKnob, "MIDDLE");
    knobLabel(g, fonts, look, trebleKnob, "TREBLE");
    knobLabel(g, fonts, look, levelKnob, "LEVEL");

    // Cabinet switch: caption above, the two lever positions beside it.
    const auto sw = cabSimSwitch.toFloat();
    // The caption is centred 14 px above the switch's rectangle. ON sits near the top and OFF near
    // the bottom, matching drawCabSimSwitch, where frame 1 (on) points the lever up.
    kit::label(g, "CABSIM", kit::font(fonts.sansBold, 10.5f, 0.1f), look.ink,
               {sw.getCentreX() - 30.0f, sw.getY() - 14.0f, 60.0f, 11.0f}, juce::Justification::centred, look.inkUnder,
               1.0f);
    const auto small = kit::font(fonts.sansBold, 8.0f, 0.05f);
    kit::label(g, "ON", small, look.ink, {sw.getRight() + 1.0f, sw.getY() + 4.0f, 20.0f, 9.0f},
               juce::Justification::centredLeft, look.inkUnder, 1.0f);
    kit::label(g, "OFF", small, look.ink, {sw.getRight() + 1.0f, sw.getBottom() - 13.0f, 20.0f, 9.0f},
               juce::Justification::centredLeft, look.inkUnder, 1.0f);

    // A small bezel ring seats the status LED.
    const auto led = statusLed.toFloat().getCentre();
    // The ring has a radius of 9.5 px around the LED's centre. The glow in drawStatusLed reaches
    // 7.5 px, so the ring sits 2 px outside it.
    g.setColour(Colours::black.withAlpha(0.35f));
    g.drawEllipse(led.x - 9.5f, led.y - 9.5f, 19.0f, 19.0f, 1.2f);

    if (plugin == Plugin::ironsway)
        paintIronswayFace(g, fonts, look);
    else
        paintGrindvaleFace(g, fonts, look);
}

//==============================================================================
Image drawPedalKnob(Colour ring)
{
    // All five knobs share one design and the gain knob's size. The centre (36, 36) and the radii
    // below are fixed numbers, not taken from that size.
    constexpr int frames = layout::knobFrames;
    const auto place = layout::gainKnob; // all five knobs have this size
    return kit::filmstrip(
        Image::ARGB, {place.getWidth(), place.getHeight()}, frames, {},
        [ring](Graphics& g, int frame)
        {
            const Point<float> c(36.0f, 36.0f);
            const float angle = layout::knobAngle(frame, frames);
            const float skirt = 25.0f, cap = 18.5f;

            Path body;
            body.addEllipse(c.x - skirt, c.y - skirt, skirt * 2.0f, skirt * 2.0f);
            // The shadow is drawn before the fill so the skirt covers the shadow's inner part. The
            // offset {1, 3} pushes the shadow mostly downwards.
            kit::dropShadow(g, body, Colours::black.withAlpha(0.7f), 6, {1, 3});

            // Black skirt with fine knurling that turns with the knob.
            g.setGradientFill(juce::ColourGradient(Colour(0xff3b3d41), c.x - skirt, c.y - skirt, Colour(0xff0a0a0b),
                                                   c.x + skirt * 0.6f, c.y + skirt, false));
            g.fillPath(body);
            // There are 48 ridges between radius 20.5 and 24.2. Each ridge's angle includes the
            // knob angle, so the ridges turn with the frame.
            for (int ridge = 0; ridge < 48; ++ridge)
            {
                const float a = angle + (float) ridge * juce::MathConstants<float>::twoPi / 48.0f;
                // Shading depends on the ridge's absolute angle, so the lighting stays put while
                // the ridges turn. At a = 3π/4, light = 1 and alpha is 0.18; at a = -π/4, light =
                // 0 and alpha is 0.04.
                const float light = 0.5f - 0.5f * std::cos(a + juce::MathConstants<float>::pi * 0.25f);
                g.setColour(Colours::white.withAlpha(0.04f + 0.14f * light));
                g.drawLine({c.getPointOnCircumference(cap + 2.0f, a), c.getPointOnCircumference(skirt - 0.8f, a)},
                           0.9f);
            }
            g.setColour(Colours::white.withAlpha(0.18f));
            g.drawEllipse(c.x - skirt + 0.6f, c.y - skirt + 0.6f, skirt * 2.0f - 1.2f, skirt * 2.0f - 1.2f, 0.8f);

            // Domed cap: a glossy black top with a fixed highlight.
            Path capPath;
            capPath.addEllipse(c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f);
            kit::dropShadow(g, capPath, Colours::black.withAlpha(0.6f), 3, {0, 1});
            juce::ColourGradient dome(Colour(0xff4a4c50), c.x - cap * 0.6f, c.y - cap * 0.7f, Colour(0xff0c0c0d),
                                      c.x + cap * 0.8f, c.y + cap * 0.9f, false);
            dome.addColour(0.45, Colour(0xff1d1e20));
            g.setGradientFill(dome);
            g.fillPath(capPath);
            // This is a radial gradient of radius 0.7 × cap that fades to transparent. The larger
            // ellipse filled below only bounds it, and the visible highlight stays in the cap's
            // upper left.
            juce::ColourGradient gloss(Colours::white.withAlpha(0.28f), c.x - cap * 0.35f, c.y - cap * 0.55f,
                                       Colours::white.withAlpha(0.0f), c.x - cap * 0.35f + cap * 0.7f,
                                       c.y - cap * 0.55f, true);
            g.setGradientFill(gloss);
            g.fillEllipse(c.x - cap * 1.05f, c.y - cap * 1.25f, cap * 1.4f, cap * 1.4f);
            g.setColour(Colours::black.withAlpha(0.8f));
            g.drawEllipse(c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f, 0.9f);

            // Colour-coded ring around the top tells the knobs apart.
            const float ringRadius = cap - 2.6f;
            g.setColour(ring.withAlpha(0.9f));
            g.drawEllipse(c.x - ringRadius, c.y - ringRadius, ringRadius * 2.0f, ringRadius * 2.0f, 1.8f);
            g.setColour(Colours::white.withAlpha(0.25f));
            // A second thin white ellipse, shifted 0.9 px up, catches light on the ring's upper
            // edge.
            g.drawEllipse(c.x - ringRadius - 0.4f, c.y - ringRadius - 0.9f, ringRadius * 2.0f, ringRadius * 2.0f, 0.6f);

            // White pointer from near the centre out over the skirt, with a dark edge for contrast.
            const auto from = c.getPointOnCircumference(6.0f, angle);
            const auto to = c.getPointOnCircumference(skirt - 1.5f, angle);
            // A 4.6-pixel black line under the 3-pixel white stroke leaves a 0.8-pixel dark edge
            // on each side. The pointer runs from radius 6 to 23.5, past the cap and onto the
            // skirt.
            g.setColour(Colours::black.withAlpha(0.6f));
            g.drawLine({from, to}, 4.6f);
            Path pointer;
            pointer.startNewSubPath(from);
            pointer.lineTo(to);
            g.setColour(Colour(0xfff4f1ea));
            g.strokePath(pointer,
                         juce::PathStrokeType(3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        });
}

// Only Iron Sway gets the dark nut, the dark lever and the red tip. Every other value gets chrome.
Image drawCabSimSwitch(Plugin plugin)
{
    const bool iron = plugin == Plugin::ironsway;
    const Colour nutMetal = iron ? Colour(0xff3a3c40) : Colour(0xffb4b8be);
    const Colour leverMetal = iron ? Colour(0xff2a2b2e) : Colour(0xffc8ccd2);
    const Colour tip = iron ? Colour(0xffd8322a) : Colour(0xffdfe2e6);

    const auto place = layout::cabSimSwitch;
    return kit::filmstrip(Image::ARGB, {place.getWidth(), place.getHeight()}, layout::buttonFrames, {},
                          [=](Graphics& g, int frame)
                          {
                              const Point<float> c(25.0f, 25.0f);
                              // Frame 1 is on, with the lever end at y 8; frame 0 is off, with the
                              // end at y 42. This matches the ON and OFF captions beside the
                              // switch.
                              const float direction = frame == 1 ? -1.0f : 1.0f; // on: lever up

                              // Washer, nut, then the threaded bushing.
                              g.setColour(Colours::black.withAlpha(0.35f));
                              g.fillEllipse(c.x - 15.5f, c.y - 14.5f, 31.0f, 31.0f);
                              kit::metalDisc(g, c, 14.5f, kit::shade(nutMetal, -0.2f), 0.6f);
                              kit::hexNut(g, c, 12.5f, nutMetal);
                              kit::metalDisc(g, c, 6.5f, kit::shade(nutMetal, -0.1f), 1.0f);
                              g.setColour(Colours::black.withAlpha(0.5f));
                              g.drawEllipse(c.x - 6.5f, c.y - 6.5f, 13.0f, 13.0f, 0.8f);

                              // The lever, leaning towards its end of travel, tapering to a ball.
                              const Point<float> end(c.x, c.y + direction * 17.0f);
                              Path lever;
                              lever.startNewSubPath(c.x - 3.4f, c.y);
                              lever.lineTo(c.x + 3.4f, c.y);
                              lever.lineTo(end.x + 2.3f, end.y);
                              lever.lineTo(end.x - 2.3f, end.y);
                              lever.closeSubPath();
                              lever.addEllipse(c.x - 3.6f, c.y - 3.6f, 7.2f, 7.2f);
                              Path ball;
                              ball.addEllipse(end.x - 3.8f, end.y - 3.8f, 7.6f, 7.6f);
                              // Lever and ball are merged so that a single shadow, offset 3 px
                              // right and down, falls under both.
                              Path whole(lever);
                              whole.addPath(ball);
                              kit::dropShadow(g, whole, Colours::black.withAlpha(0.7f), 3, {3, 3});

                              // Both gradient points share y = 0, so the shading varies only
                              // across the lever's width. A bright streak at 0.35 sits left of the
                              // middle whichever way the lever points.
                              juce::ColourGradient across(kit::shade(leverMetal, -0.45f), c.x - 3.4f, 0.0f,
                                                          kit::shade(leverMetal, -0.5f), c.x + 3.4f, 0.0f, false);
                              across.addColour(0.35, kit::shade(leverMetal, 0.5f));
                              across.addColour(0.55, leverMetal);
                              g.setGradientFill(across);
                              g.fillPath(lever);
                              kit::metalDisc(g, end, 3.8f, tip, 1.0f);
                              g.setColour(Colours::white.withAlpha(0.7f));
                              g.fillEllipse(end.x - 2.2f, end.y - 2.4f, 1.8f, 1.6f);
                          });
}

Image drawFootswitch(Plugin plugin)
{
    const bool iron = plugin == Plugin::ironsway;
    // Only the nut colour and, below, the plunger colour and its contrast differ between the
    // plug-ins. Iron Sway gets a black plunger; every other value gets chrome.
    const Colour nutMetal = iron ? Colour(0xff8d9298) : Colour(0xffc2c6cc);

    const auto place = layout::footswitch;
    return kit::filmstrip(
        Image::ARGB, {place.getWidth(), place.getHeight()}, layout::buttonFrames, {},
        [=](Graphics& g, int frame)
        {
            const bool held = frame == 1;
            const Point<float> c(37.5f, 37.5f);

            // Washer and the big nut that holds the switch in the lid.
            Path washer;
            washer.addEllipse(c.x - 31.0f, c.y - 31.0f, 62.0f, 62.0f);
            kit::dropShadow(g, washer, Colours::black.withAlpha(0.6f), 4, {0, 2});
            kit::metalDisc(g, c, 31.0f, kit::shade(nutMetal, -0.25f), 0.7f);
            g.setColour(Colours::black.withAlpha(0.45f));
            g.drawEllipse(c.x - 31.0f, c.y - 31.0f, 62.0f, 62.0f, 0.8f);
            kit::hexNut(g, c, 27.0f, nutMetal);

            // Threaded bushing.
            kit::metalDisc(g, c, 18.5f, kit::shade(nutMetal, -0.15f), 0.9f);
            // The radii 17.5, 16.2 and 14.9 give three thread rings. The next step, 13.6, would
            // fall inside the black bore of radius 14.2 painted next.
            for (float r = 17.5f; r > 14.0f; r -= 1.3f)
            {
                g.setColour(Colours::black.withAlpha(0.28f));
                g.drawEllipse(c.x - r, c.y - r, r * 2.0f, r * 2.0f, 0.6f);
            }
            g.setColour(Colours::black.withAlpha(0.85f));
            g.fillEllipse(c.x - 14.2f, c.y - 14.2f, 28.4f, 28.4f);

            // Plunger: at rest its side shows below the top; held down it sits low in the bushing.
            const float capRadius = held ? 12.0f : 13.0f;
            const Point<float> top = held ? c.translated(0.0f, 2.0f) : c.translated(0.0f, -2.5f);
            const Colour capColour = iron ? Colour(0xff242528) : Colour(0xffd3d7dc);
            if (!held)
            {
                // An ellipse 5 px lower plus the rectangle joining the two forms the plunger's
                // cylinder side. Only the part below the top face stays visible once the face is
                // painted over it.
                Path side;
                side.addEllipse(top.x - capRadius, top.y - capRadius + 5.0f, capRadius * 2.0f, capRadius * 2.0f);
                side.addRectangle(top.x - capRadius, top.y, capRadius * 2.0f, 5.0f);
                kit::dropShadow(g, side, Colours::black.withAlpha(0.8f), 3, {0, 3});
                juce::ColourGradient band(kit::shade(capColour, -0.55f), top.x - capRadius, 0.0f,
                                          kit::shade(capColour, -0.6f), top.x + capRadius, 0.0f, false);
                band.addColour(0.3, kit::shade(capColour, 0.1f));
                g.setGradientFill(band);
                g.fillPath(side);
            }
            else
            {
                // When held there is no side; a dark ring around the sunken top stands in for the
                // gap to the bushing.
                g.setColour(Colours::black.withAlpha(0.5f));
                g.drawEllipse(top.x - capRadius - 0.8f, top.y - capRadius - 0.8f, (capRadius + 0.8f) * 2.0f,
                              (capRadius + 0.8f) * 2.0f, 1.6f);
            }
            kit::metalDisc(g, top, capRadius, held ? kit::shade(capColour, -0.18f) : capColour, iron ? 0.6f : 1.0f);
            // Machined rings on the plunger face.
            for (float r = capRadius - 3.0f; r > 2.0f; r -= 3.0f)
            {
                g.setColour(Colours::black.withAlpha(iron ? 0.35f : 0.16f));
                g.drawEllipse(top.x - r, top.y - r, r * 2.0f, r * 2.0f, 0.7f);
            }
            g.setColour(Colours::white.withAlpha(held ? 0.18f : 0.45f));
            g.drawEllipse(top.x - capRadius + 0.8f, top.y - capRadius + 0.8f, capRadius * 2.0f - 1.6f,
                          capRadius * 2.0f - 1.6f, 0.8f);
        });
}

Image drawStatusLed(Plugin plugin)
{
    // Frame 1 draws the lamp fully lit and frame 0 draws it dark. Only Iron Sway is amber; every
    // other value is red.
    const Colour colour = plugin == Plugin::ironsway ? Colour(0xffffa51f) : Colour(0xffff2a1a);
    const auto place = layout::statusLed;
    return kit::filmstrip(Image::ARGB, {place.getWidth(), place.getHeight()}, layout::buttonFrames, {},
                          [=](Graphics& g, int frame) {
                              // The lens radius (4.4) plus the bezel (2) comes to 6.4 px, inside
                              // the 7.5-pixel glow radius. The centre is fixed at (7.5, 7.5).
                              kit::jewelLamp(g, {7.5f, 7.5f}, 4.4f, 2.0f, colour, frame == 1 ? 1.0f : 0.0f, 7.5f);
                          });
}
} // namespace stompvault::artwork
