// The phaser pedal: a wide violet enclosure with three preset footswitches under their lamps, the
// speed lamp over the Speed fader, and three short faders below.

#include "ArtKit.h"
#include "Layout.h"
#include "Painters.h"

#include <cmath>

namespace stompvault::artwork
{
namespace
{
// The lid's rectangle in window coordinates; the pinstripe, the full-width captions and the wave
// motif are placed from its edges, and its centre x is 48 + 384 / 2 = 240, where the title is set.
const Rectangle<float> enclosure{48.0f, 182.0f, 384.0f, 456.0f};
const Colour body{0xff5a2c88};
// ink is the light colour of all lettering, ticks and the pinstripe; inkUnder is the shadow colour
// handed to kit::label under most of that lettering.
const Colour ink{0xfff1e9ff};
const Colour inkUnder = Colours::black.withAlpha(0.55f);

// Lamp frame 0 is the dark frame, so frame f uses the thumb position of slider frame f - 1,
// measured across the lamp's own width: lamp frame 1 lands on sliderThumbMargin, 11 px from the
// lamp's left edge.
float lampDotX(int lampFrame) // strip coordinates; lamp frames 1 to 87 follow slider frames 0 to 86
{
    return layout::sliderThumbCentreX(lampFrame - 1, layout::speedSliderFrames, layout::speedLamp.getWidth());
}

// Draws on the background in window coordinates; left and right are the same ends as
// sliderThumbCentreX's travel, so the end ticks sit under the thumb centres of the first and last
// frames.
void paintSliderSlot(Graphics& g, Rectangle<int> slider, int frames)
{
    const auto box = slider.toFloat();
    const float cy = box.getCentreY();
    const float left = box.getX() + layout::sliderThumbMargin, right = box.getRight() - layout::sliderThumbMargin;

    // Scale ticks above and below the travel.
    const int ticks = frames > 60 ? 21 : 11;
    for (int i = 0; i < ticks; ++i)
    {
        // Rounding to a whole pixel and adding 0.5 centres each 1 px line on a pixel column so it
        // stays sharp.
        const float x = std::round(left + (right - left) * (float) i / (float) (ticks - 1)) + 0.5f;
        // Both ends and the middle tick (10 of 21, or 5 of 11) are drawn longer and brighter.
        const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
        g.setColour(ink.withAlpha(major ? 0.85f : 0.5f));
        // Ticks stop 8 px from the centre line, clear of the 7 px slot that spans cy - 3.5 to cy +
        // 3.5.
        g.drawLine(x, cy - (major ? 14.0f : 12.0f), x, cy - 8.0f, 1.0f);
        g.drawLine(x, cy + 8.0f, x, cy + (major ? 14.0f : 12.0f), 1.0f);
    }

    // The slot the fader runs in.
    const Rectangle<float> slot(box.getX() + 5.0f, cy - 3.5f, box.getWidth() - 10.0f, 7.0f);
    g.setColour(Colour(0xff0b0710));
    g.fillRoundedRectangle(slot, 3.5f);
    g.setColour(Colours::black);
    // A dark line inside the top edge and a faint light line just under the bottom make the slot
    // read as sunk into the lid.
    g.drawLine(slot.getX() + 3.0f, slot.getY() + 1.0f, slot.getRight() - 3.0f, slot.getY() + 1.0f, 1.5f);
    g.setColour(Colours::white.withAlpha(0.16f));
    g.drawLine(slot.getX() + 3.0f, slot.getBottom() + 0.5f, slot.getRight() - 3.0f, slot.getBottom() + 0.5f, 1.0f);
}

// Paints the lamp's glass into the background; drawSpeedLamp leaves frame 0 empty, so this glass
// is what shows while the lamp is dark.
void paintSpeedLampSlot(Graphics& g)
{
    const auto lamp = layout::speedLamp.toFloat();
    // The glass is inset 4 px at each side and 1 px top and bottom inside the lamp's place.
    const Rectangle<float> glass(lamp.getX() + 4.0f, lamp.getY() + 1.0f, lamp.getWidth() - 8.0f,
                                 lamp.getHeight() - 2.0f);
    g.setColour(Colours::black.withAlpha(0.6f));
    g.fillRoundedRectangle(glass.expanded(1.5f), 6.0f);
    g.setColour(Colour(0xff0a060d));
    g.fillRoundedRectangle(glass, 5.0f);

    // Faint tints show which stretch of the lamp belongs to which preset colour.
    const float bounds[] = {glass.getX(), lamp.getX() + (lampDotX(29) + lampDotX(30)) * 0.5f,
                            lamp.getX() + (lampDotX(58) + lampDotX(59)) * 0.5f, glass.getRight()};
    {
        // The save state scopes the rounded clip to the tints and top highlight, so the underline
        // drawn below the glass afterwards is not clipped away.
        juce::Graphics::ScopedSaveState state(g);
        Path clip;
        clip.addRoundedRectangle(glass, 5.0f);
        g.reduceClipRegion(clip);
        // Band edges lie halfway between the dots of lamp frames 29 and 30 and of 58 and 59, where
        // drawSpeedLamp's (frame - 1) / 29 switches colour; lampDotX is in strip coordinates,
        // hence lamp.getX() is added in bounds.
        for (int band = 0; band < 3; ++band)
        {
            g.setColour(presetColour(band).withAlpha(0.11f));
            // Each tint is trimmed 1 px at both ends, leaving a thin dark gap at every band edge.
            g.fillRect(bounds[band] + 1.0f, glass.getY(), bounds[band + 1] - bounds[band] - 2.0f, glass.getHeight());
        }
        g.setColour(Colours::white.withAlpha(0.1f));
        g.fillRect(glass.getX(), glass.getY() + 1.0f, glass.getWidth(), 1.0f);
    }
    g.setColour(Colours::white.withAlpha(0.14f));
    g.drawLine(glass.getX() + 5.0f, glass.getBottom() + 2.0f, glass.getRight() - 5.0f, glass.getBottom() + 2.0f, 1.0f);
}

// Painted on the background under the title; every wave spans the full area width.
void paintWaves(Graphics& g, Rectangle<float> area)
{
    // Three sweeping waves a third of a cycle apart: the phaser's notches in motion.
    for (int wave = 0; wave < 3; ++wave)
    {
        Path path;
        // Wave w is shifted by w times 2π / 3, so the three never peak together.
        const float phase = (float) wave * juce::MathConstants<float>::twoPi / 3.0f;
        for (int i = 0; i <= 180; ++i)
        {
            // 181 points, t from 0 to 1, give two full sine cycles across the width; the envelope
            // 0.55 + 0.45 sin(πt) is 0.55 at both ends and 1.0 at t = 0.5, where the wave reaches
            // half the area height from its centre line.
            const float t = (float) i / 180.0f;
            const float x = area.getX() + area.getWidth() * t;
            const float y = area.getCentreY()
                + area.getHeight() * 0.5f * std::sin(t * juce::MathConstants<float>::twoPi * 2.0f + phase)
                    * (0.55f + 0.45f * std::sin(t * juce::MathConstants<float>::pi));
            if (i == 0)
                path.startNewSubPath(x, y);
            else
                path.lineTo(x, y);
        }
        // Wave w is tinted 35% towards presetColour(w), tying the three waves to the three
        // presets, at 30% opacity.
        g.setColour(kit::mix(ink, presetColour(wave), 0.35f).withAlpha(0.3f));
        g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// One frame of a fader thumb in strip coordinates: a 30 px cap from y 1.5, sliderThumbWidth wide
// and centred on centreX; only centreX changes from frame to frame.
void paintThumb(Graphics& g, float centreX, Colour accent)
{
    const Rectangle<float> cap(centreX - layout::sliderThumbWidth * 0.5f, 1.5f, layout::sliderThumbWidth, 30.0f);
    Path capPath;
    capPath.addRoundedRectangle(cap, 3.0f);
    // The shadow goes down first so the cap body covers its inner part.
    kit::dropShadow(g, capPath, Colours::black.withAlpha(0.75f), 3, {1, 2});
    juce::ColourGradient bodyFill(Colour(0xff65686e), 0.0f, cap.getY(), Colour(0xff1f2023), 0.0f, cap.getBottom(),
                                  false);
    // Stops at 0.48 and 0.52 put a sharp step in shade across the middle of the cap.
    bodyFill.addColour(0.48, Colour(0xff3c3e43));
    bodyFill.addColour(0.52, Colour(0xff2c2e32));
    g.setGradientFill(bodyFill);
    g.fillPath(capPath);

    // Grip grooves either side of the index line.
    for (float dx : {-7.0f, -4.5f, 4.5f, 7.0f})
    {
        g.setColour(Colours::black.withAlpha(0.6f));
        g.fillRect(centreX + dx - 0.5f, cap.getY() + 4.0f, 1.0f, cap.getHeight() - 8.0f);
        g.setColour(Colours::white.withAlpha(0.18f));
        g.fillRect(centreX + dx + 0.5f, cap.getY() + 4.0f, 1.0f, cap.getHeight() - 8.0f);
    }
    g.setColour(accent);
    // The 2 px accent line marks the thumb's exact position; it is the only part that differs
    // between the four faders.
    g.fillRect(centreX - 1.0f, cap.getY() + 2.0f, 2.0f, cap.getHeight() - 4.0f);

    g.setColour(Colours::white.withAlpha(0.3f));
    g.drawLine(cap.getX() + 3.0f, cap.getY() + 0.8f, cap.getRight() - 3.0f, cap.getY() + 0.8f, 1.0f);
    g.setColour(Colours::black.withAlpha(0.85f));
    g.drawRoundedRectangle(cap, 3.0f, 1.0f);
}
} // namespace

// The index is clamped to 0..2, so -1 gets the colour of index 0 and 5 that of index 2.
Colour presetColour(int preset)
{
    const Colour colours[] = {Colour(0xff3cef72), Colour(0xffffb52e), Colour(0xffff4438)};
    return colours[juce::jlimit(0, 2, preset)];
}

void paintPhaserPedal(Image& background, const Fonts& fonts)
{
    // The enclosure is finished before this Graphics is made, so the lettering and slots below
    // land on top of the finish.
    paintEnclosure(background, enclosure, body, Finish::metalflake, 81u);
    Graphics g(background);
    using namespace layout;

    // Silver pinstripe along the edge of the lid.
    g.setColour(ink.withAlpha(0.55f));
    // Inset 5.5 px, the pinstripe runs inside paintEnclosure's edge stroke and rim.
    g.drawRoundedRectangle(enclosure.reduced(5.5f), 9.0f, 1.2f);

    const auto caption = kit::font(fonts.sansBold, 10.5f, 0.12f);
    kit::label(g, "PRESET", kit::font(fonts.sansBold, 9.5f, 0.6f), ink.withAlpha(0.85f),
               {enclosure.getX(), 196.0f, enclosure.getWidth(), 11.0f}, juce::Justification::centred, inkUnder, 1.0f);
    // Index i ties the name, its footswitch place and, via the lamps and switches, presetColour(i)
    // together.
    const char* names[] = {"SLOW", "MEDIUM", "FAST"};
    for (int i = 0; i < 3; ++i)
    {
        const auto sw = presetSwitches[i].toFloat();
        kit::label(g, names[i], caption, ink, {sw.getCentreX() - 40.0f, sw.getBottom() + 4.0f, 80.0f, 12.0f},
                   juce::Justification::centred, inkUnder, 1.0f);
        // A thin line ties each lamp to its footswitch.
        g.setColour(ink.withAlpha(0.35f));
        // Runs from y 272 down to 3 px above each footswitch, under that switch's lamp.
        g.drawLine(sw.getCentreX(), 272.0f, sw.getCentreX(), sw.getY() - 3.0f, 1.0f);
    }

    // Title over the wave motif.
    paintWaves(g, {enclosure.getX() + 16.0f, 376.0f, enclosure.getWidth() - 32.0f, 52.0f});
    const auto title = kit::textPath("Lyrastel", kit::font(fonts.serifBold, 46.0f, 0.01f), {240.0f, 404.0f}, 0.2f);
    g.setColour(Colours::black.withAlpha(0.7f));
    // The same path filled black and shifted 2 px right, 3 px down is the title's shadow; the
    // gradient face is drawn over it.
    g.fillPath(title, juce::AffineTransform::translation(2.0f, 3.0f));
    // A vertical gradient from y 384 to 424, lightest at the top, spans the height of the title's
    // letters.
    juce::ColourGradient silver(Colour(0xffffffff), 0.0f, 384.0f, Colour(0xffbda6e6), 0.0f, 424.0f, false);
    silver.addColour(0.5, Colour(0xffe9ddff));
    g.setGradientFill(silver);
    g.fillPath(title);
    kit::label(g, "STEREO PHASER", kit::font(fonts.sansBold, 10.0f, 0.6f), ink.withAlpha(0.9f),
               {enclosure.getX(), 436.0f, enclosure.getWidth(), 12.0f}, juce::Justification::centred, inkUnder, 1.0f);

    paintSpeedLampSlot(g);
    // The slots use the same places as drawPhaserSlider, whose thumbs are drawn separately on top
    // of them.
    paintSliderSlot(g, speedSlider, speedSliderFrames);
    paintSliderSlot(g, biasSlider, smallSliderFrames);
    paintSliderSlot(g, depthSlider, smallSliderFrames);
    paintSliderSlot(g, rampSlider, smallSliderFrames);

    // SPEED sits centred at y 531 under the long fader; SLOW and FAST share that row, pushed to
    // its left and right ends.
    kit::label(g, "SPEED", caption, ink, {(float) speedSlider.getCentreX() - 40.0f, 531.0f, 80.0f, 12.0f},
               juce::Justification::centred, inkUnder, 1.0f);
    const auto small = kit::font(fonts.sansBold, 8.0f, 0.1f);
    kit::label(g, "SLOW", small, ink.withAlpha(0.7f), {(float) speedSlider.getX(), 531.0f, 40.0f, 12.0f},
               juce::Justification::centredLeft);
    kit::label(g, "FAST", small, ink.withAlpha(0.7f), {(float) speedSlider.getRight() - 40.0f, 531.0f, 40.0f, 12.0f},
               juce::Justification::centredRight);
    // small3 and smallNames pair by index, one caption per short fader at y 588.
    const Rectangle<int> small3[] = {biasSlider, depthSlider, rampSlider};
    const char* smallNames[] = {"BIAS", "DEPTH", "RAMP"};
    for (int i = 0; i < 3; ++i)
        kit::label(g, smallNames[i], caption, ink, {(float) small3[i].getCentreX() - 40.0f, 588.0f, 80.0f, 12.0f},
                   juce::Justification::centred, inkUnder, 1.0f);

    kit::label(g, "STOMPVAULT", kit::font(fonts.sansBold, 9.0f, 0.5f), ink.withAlpha(0.7f),
               {enclosure.getX(), 611.0f, enclosure.getWidth(), 11.0f}, juce::Justification::centred, inkUnder, 1.0f);
}

// Bias, depth and ramp all take biasSlider's place and smallSliderFrames, so the three short
// strips share one size and differ only in their accent colour; speed alone uses speedSlider and
// speedSliderFrames.
Image drawPhaserSlider(PhaserSlider which)
{
    const bool speed = which == PhaserSlider::speed;
    const auto place = speed ? layout::speedSlider : layout::biasSlider;
    const int frames = speed ? layout::speedSliderFrames : layout::smallSliderFrames;
    const Colour accent = which == PhaserSlider::speed ? Colour(0xfff4f0ff)
        : which == PhaserSlider::bias                  ? Colour(0xffffcf4a)
        : which == PhaserSlider::depth                 ? Colour(0xffff78cf)
                                                       : Colour(0xff5fd6ff);
    // width is copied into the lambda so sliderThumbCentreX gives frame 0 at 11 px and the last
    // frame at width - 11 px.
    const int width = place.getWidth();
    return kit::filmstrip(Image::ARGB, {width, place.getHeight()}, frames, {},
                          [=](Graphics& g, int frame)
                          { paintThumb(g, layout::sliderThumbCentreX(frame, frames, width), accent); });
}

Image drawPresetSwitch(int preset)
{
    const Colour ring = presetColour(preset);
    const auto place = layout::presetSwitches[preset];
    return kit::filmstrip(Image::ARGB, {place.getWidth(), place.getHeight()}, layout::buttonFrames, {},
                          [=](Graphics& g, int frame)
                          {
                              // Frame 1 is drawn pressed; every other frame is drawn raised.
                              const bool held = frame == 1;
                              const Point<float> c(24.0f, 24.0f);

                              // Coloured anodised ring under the nut marks the preset.
                              Path washer;
                              washer.addEllipse(c.x - 21.5f, c.y - 21.5f, 43.0f, 43.0f);
                              kit::dropShadow(g, washer, Colours::black.withAlpha(0.6f), 3, {0, 2});
                              // The anodised ring is the preset colour darkened 25% towards black.
                              kit::metalDisc(g, c, 21.5f, kit::mix(ring, Colours::black, 0.25f), 0.7f);
                              g.setColour(Colours::black.withAlpha(0.5f));
                              g.drawEllipse(c.x - 21.5f, c.y - 21.5f, 43.0f, 43.0f, 0.8f);
                              kit::hexNut(g, c, 17.5f, Colour(0xffc0c4ca));
                              kit::metalDisc(g, c, 11.5f, Colour(0xff9da2a8), 0.9f);
                              g.setColour(Colours::black.withAlpha(0.85f));
                              g.fillEllipse(c.x - 9.6f, c.y - 9.6f, 19.2f, 19.2f);

                              // Pressed, the cap shrinks to radius 8 and sits 1.5 px below centre;
                              // raised, it keeps 8.8 and rises 2 px above centre.
                              const float capRadius = held ? 8.0f : 8.8f;
                              const Point<float> top = held ? c.translated(0.0f, 1.5f) : c.translated(0.0f, -2.0f);
                              if (!held)
                              {
                                  // An ellipse 3.5 px lower joined by a 3.5 px rectangle forms the
                                  // visible side wall of the raised cap.
                                  Path side;
                                  side.addEllipse(top.x - capRadius, top.y - capRadius + 3.5f, capRadius * 2.0f,
                                                  capRadius * 2.0f);
                                  side.addRectangle(top.x - capRadius, top.y, capRadius * 2.0f, 3.5f);
                                  kit::dropShadow(g, side, Colours::black.withAlpha(0.8f), 2, {0, 2});
                                  juce::ColourGradient band(Colour(0xff55595f), top.x - capRadius, 0.0f,
                                                            Colour(0xff3a3d41), top.x + capRadius, 0.0f, false);
                                  band.addColour(0.3, Colour(0xffc9cdd2));
                                  g.setGradientFill(band);
                                  g.fillPath(side);
                              }
                              kit::metalDisc(g, top, capRadius, held ? Colour(0xffa7abb1) : Colour(0xffd6dade), 1.0f);
                              g.setColour(Colours::black.withAlpha(0.18f));
                              g.drawEllipse(top.x - capRadius * 0.55f, top.y - capRadius * 0.55f, capRadius * 1.1f,
                                            capRadius * 1.1f, 0.7f);
                              // The rim highlight drops from 45% to 15% when pressed, so the sunk
                              // cap looks shaded.
                              g.setColour(Colours::white.withAlpha(held ? 0.15f : 0.45f));
                              g.drawEllipse(top.x - capRadius + 0.7f, top.y - capRadius + 0.7f, capRadius * 2.0f - 1.4f,
                                            capRadius * 2.0f - 1.4f, 0.8f);
                          });
}

Image drawSpeedLamp()
{
    const auto lamp = layout::speedLamp;
    return kit::filmstrip(Image::ARGB, {lamp.getWidth(), lamp.getHeight()}, layout::speedLampFrames, {},
                          [](Graphics& g, int frame)
                          {
                              if (frame == 0)
                                  return; // dark: the glass of the background shows through
                              // (frame - 1) / 29 picks the band: frames 1 to 29 give preset 0, 30
                              // to 58 preset 1, 59 to 87 preset 2; frame 30 gives 29 / 29 = 1.
                              const Colour colour = presetColour((frame - 1) / 29);
                              const Point<float> c(lampDotX(frame), 6.0f);
                              kit::softGlow(g, c, 6.0f, colour);
                              // A radial core from a near-white centre to the full colour at
                              // radius 3.6 sits inside the soft glow.
                              juce::ColourGradient core(kit::mix(colour, Colours::white, 0.8f), c.x, c.y, colour,
                                                        c.x + 3.6f, c.y, true);
                              g.setGradientFill(core);
                              g.fillEllipse(c.x - 3.6f, c.y - 3.6f, 7.2f, 7.2f);
                          });
}

Image drawPresetIndicator()
{
    const auto place = layout::presetIndicator;
    return kit::filmstrip(
        Image::ARGB, {place.getWidth(), place.getHeight()}, layout::presetIndicatorFrames, {},
        [](Graphics& g, int frame)
        {
            for (int lamp = 0; lamp < 3; ++lamp)
            {
                // Frames 1 to 3 light lamp frame - 1 fully, frames 4 to 6 light lamp frame - 4 at
                // 0.38; frame 0 and any frame above 6 leave all three dark. Frame 5 dims lamp 1.
                const float lit = frame == lamp + 1 ? 1.0f : frame == lamp + 4 ? 0.38f : 0.0f;
                // presetLampCentreX puts each lamp straight over its footswitch in the indicator's
                // coordinates.
                kit::jewelLamp(g, {layout::presetLampCentreX(lamp), 27.0f}, 9.5f, 3.5f, presetColour(lamp), lit, 26.0f);
            }
        });
}
} // namespace stompvault::artwork
