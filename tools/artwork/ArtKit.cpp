/*
 * Helpers for painting plug-in artwork with JUCE's Graphics: seeded lattice noise, per-pixel
 * shading through a callback, a signed distance to a rounded rectangle, colour blends, composite
 * hardware parts, text, and image assembly. hashNoise and valueNoise depend only on their
 * arguments, so a repeated render gives the same pixels. shade and mix feed the hardware parts.
 * metalDisc paints the head of screw and the bezel of jewelLamp, softGlow paints the lamp's halo,
 * and dropShadow paints the shadow under hexNut. crop and filmstrip build new images from painted
 * ones, and no function keeps state between calls.
 */
#include "ArtKit.h"

#include <cmath>
#include <cstring>

namespace stompvault::artwork::kit
{
//==============================================================================
float hashNoise(int x, int y, std::uint32_t seed)
{
    // Mixes the coordinates and seed with multiplies and xor-shifts, so neighbouring cells and
    // seeds give unrelated values. The low 24 bits over 2^24 give a float in [0, 1) that is exact
    // at float precision.
    std::uint32_t h = (std::uint32_t) x * 0x8da6b343u ^ (std::uint32_t) y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    h *= 0x27d4eb2du;
    h ^= h >> 16;
    return (float) (h & 0xffffffu) / 16777216.0f;
}

float valueNoise(float x, float y, float cell, std::uint32_t seed)
{
    const float fx = x / cell, fy = y / cell;
    // floor rather than truncation keeps negative coordinates in the cell below. With cell 8, x =
    // -4 gives fx = -0.5, ix = -1 and a fraction of 0.5.
    const int ix = (int) std::floor(fx), iy = (int) std::floor(fy);
    auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    // Smoothstep weights flatten the blend at lattice points, so cell edges show no creases. With
    // cell 8 and x = 12: fx = 1.5, ix = 1 and tx = smooth(0.5) = 0.5.
    const float tx = smooth(fx - (float) ix), ty = smooth(fy - (float) iy);
    const float a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
    const float c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

void shadePixels(Image& image, Rectangle<int> area, const std::function<Colour(int, int, Colour)>& shadeFn)
{
    // Clipping first lets callers pass any area. An area wholly outside the image touches nothing
    // and never calls shadeFn.
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return;

    Image::BitmapData data(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                           Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            data.setPixelColour(x, y, shadeFn(area.getX() + x, area.getY() + y, data.getPixelColour(x, y)));
}

// Signed distance to the rounded box: negative inside, zero on the edge. For box (0, 0, 10, 10)
// with radius 2: the point (5, 5) gives qx = qy = -3, so -3 - 2 = -5; the point (12, 5) gives qx =
// 4, so 4 - 2 = 2.
float roundedRectDistance(float x, float y, Rectangle<float> box, float cornerRadius)
{
    const float cx = box.getCentreX(), cy = box.getCentreY();
    const float hx = box.getWidth() * 0.5f - cornerRadius, hy = box.getHeight() * 0.5f - cornerRadius;
    const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    const float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - cornerRadius;
}

//==============================================================================
Colour shade(Colour c, float amount)
{
    // A positive amount moves the colour toward white and a negative one toward black, by that
    // fraction. c's alpha is kept, so a translucent colour stays as translucent.
    return amount >= 0.0f ? c.interpolatedWith(juce::Colours::white.withAlpha(c.getFloatAlpha()), amount)
                          : c.interpolatedWith(juce::Colours::black.withAlpha(c.getFloatAlpha()), -amount);
}

Colour mix(Colour a, Colour b, float t)
{
    // Clamping t lets callers pass unclamped factors such as lit.
    return a.interpolatedWith(b, juce::jlimit(0.0f, 1.0f, t));
}

//==============================================================================
void dropShadow(Graphics& g, const Path& path, Colour colour, int radius, Point<int> offset)
{
    juce::DropShadow(colour, radius, offset).drawForPath(g, path);
}

void softGlow(Graphics& g, Point<float> centre, float radius, Colour colour)
{
    // A radial gradient: full colour at the centre, fading to transparent at radius, with stops at
    // 55% alpha (0.35) and 15% alpha (0.7).
    juce::ColourGradient gradient(colour, centre.x, centre.y, colour.withAlpha(0.0f), centre.x + radius, centre.y,
                                  true);
    gradient.addColour(0.35, colour.withMultipliedAlpha(0.55f));
    gradient.addColour(0.7, colour.withMultipliedAlpha(0.15f));
    g.setGradientFill(gradient);
    g.fillEllipse(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

void metalDisc(Graphics& g, Point<float> centre, float radius, Colour base, float contrast)
{
    // A diagonal linear gradient spanning 0.7 radius each way. It runs from lighter at the upper
    // left, through base at 0.45, to darker at the lower right, and contrast scales both ends.
    juce::ColourGradient gradient(shade(base, 0.55f * contrast), centre.x - radius * 0.7f, centre.y - radius * 0.7f,
                                  shade(base, -0.55f * contrast), centre.x + radius * 0.7f, centre.y + radius * 0.7f,
                                  false);
    gradient.addColour(0.45, base);
    g.setGradientFill(gradient);
    g.fillEllipse(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

void screw(Graphics& g, Point<float> centre, float radius, float slotAngle)
{
    // Countersink shadow, then the head.
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    // This ellipse is one pixel wider all round but only half a pixel higher than the head, so the
    // shadow shows lower down.
    g.fillEllipse(centre.x - radius - 1.0f, centre.y - radius - 0.5f, radius * 2.0f + 2.0f, radius * 2.0f + 2.0f);
    metalDisc(g, centre, radius, Colour(0xffa9adb3), 0.9f);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.drawEllipse(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f, 0.7f);

    // Cross slot: dark groove with a light lower edge.
    for (int arm = 0; arm < 2; ++arm)
    {
        Path slot;
        // An arm centred on the origin, so the rotation turns it about the screw's centre before
        // the translation places it. The two arms are 90 degrees apart.
        slot.addRectangle(-radius * 0.72f, -radius * 0.14f, radius * 1.44f, radius * 0.28f);
        const auto transform =
            juce::AffineTransform::rotation(slotAngle + (float) arm * juce::MathConstants<float>::halfPi)
                .translated(centre);
        g.setColour(Colour(0xffe8eaee).withAlpha(0.6f));
        // The light copy is drawn first, 0.6 px lower, so the dark groove covers all of it but a
        // thin lower edge.
        g.fillPath(slot, transform.translated(0.0f, 0.6f));
        g.setColour(Colour(0xff2a2c30));
        g.fillPath(slot, transform);
    }
}

void hexNut(Graphics& g, Point<float> centre, float radius, Colour metal)
{
    Path nut;
    // Starting at pi/6 sets the hexagon's rotation; the facet loop starts at the same angle so
    // each drawn line lands on a side.
    nut.addPolygon(centre, 6, radius, juce::MathConstants<float>::pi / 6.0f);
    dropShadow(g, nut, juce::Colours::black.withAlpha(0.55f), 4, {1, 2});

    juce::ColourGradient gradient(shade(metal, 0.5f), centre.x - radius, centre.y - radius, shade(metal, -0.55f),
                                  centre.x + radius, centre.y + radius, false);
    gradient.addColour(0.5, metal);
    g.setGradientFill(gradient);
    g.fillPath(nut);

    // Facet edges: light on the upper left, dark on the lower right.
    for (int i = 0; i < 6; ++i)
    {
        const float a0 = juce::MathConstants<float>::pi / 6.0f + (float) i * juce::MathConstants<float>::pi / 3.0f;
        const float a1 = a0 + juce::MathConstants<float>::pi / 3.0f;
        const Point<float> p0 = centre.getPointOnCircumference(radius, a0);
        const Point<float> p1 = centre.getPointOnCircumference(radius, a1);
        // Brightness follows the cosine of each side's mid angle turned by a quarter pi. Positive
        // values draw white at up to 0.35 alpha and negative ones black at up to 0.45 alpha.
        const float facing = -std::cos((a0 + a1) * 0.5f + juce::MathConstants<float>::pi * 0.25f);
        g.setColour(facing > 0 ? juce::Colours::white.withAlpha(0.35f * facing)
                               : juce::Colours::black.withAlpha(-0.45f * facing));
        g.drawLine({p0, p1}, 1.2f);
    }

    // Chamfer ring around the bore.
    const float ring = radius * 0.86f;
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.drawEllipse(centre.x - ring, centre.y - ring, ring * 2.0f, ring * 2.0f, 1.0f);
}

void jewelLamp(Graphics& g, Point<float> centre, float lensRadius, float bezelWidth, Colour colour, float lit,
               float glowRadius)
{
    const float bezel = lensRadius + bezelWidth;
    // Drawn first, so the bezel and lens cover its middle and only the halo beyond the bezel
    // shows.
    if (lit > 0.0f)
        softGlow(g, centre, glowRadius, colour.withAlpha(0.65f * lit));

    // Bezel: a bright metal ring with a dark seat for the lens.
    metalDisc(g, centre, bezel, Colour(0xffb9bdc4), 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawEllipse(centre.x - bezel, centre.y - bezel, bezel * 2.0f, bezel * 2.0f, 0.8f);
    g.setColour(juce::Colours::black.withAlpha(0.75f));
    // The dark seat is larger than the lens by 0.4 of the bezel width, but never by more than 1
    // px. A bezel width of 2 gives 0.8 and a width of 4 gives 1.
    const float seat = lensRadius + juce::jmin(1.0f, bezelWidth * 0.4f);
    g.fillEllipse(centre.x - seat, centre.y - seat, seat * 2.0f, seat * 2.0f);

    // Lens: a deep tint when dark, a hot core fading into the colour when lit.
    const Colour dark = mix(colour, juce::Colours::black, 0.72f);
    const Colour edge = mix(dark, colour, lit);
    // At lit 0 the lens runs from half-dark at the core to 72% dark at the rim; at lit 1 it runs
    // from 70% toward white at the core to the full colour at the rim.
    const Colour core = mix(mix(colour, juce::Colours::black, 0.5f), mix(colour, juce::Colours::white, 0.7f), lit);
    juce::ColourGradient lens(core, centre.x, centre.y, edge, centre.x + lensRadius, centre.y, true);
    lens.addColour(0.55, mix(dark, colour, 0.35f + 0.65f * lit));
    g.setGradientFill(lens);
    g.fillEllipse(centre.x - lensRadius, centre.y - lensRadius, lensRadius * 2.0f, lensRadius * 2.0f);

    // Specular highlight: the glass catches the light from the top left.
    const float hr = lensRadius * 0.45f;
    juce::ColourGradient highlight(juce::Colours::white.withAlpha(0.75f), centre.x - lensRadius * 0.35f,
                                   centre.y - lensRadius * 0.4f, juce::Colours::white.withAlpha(0.0f),
                                   centre.x - lensRadius * 0.35f + hr, centre.y - lensRadius * 0.4f, true);
    g.setGradientFill(highlight);
    g.fillEllipse(centre.x - lensRadius * 0.35f - hr, centre.y - lensRadius * 0.4f - hr, hr * 2.0f, hr * 2.0f);
}

//==============================================================================
juce::Font font(const juce::Typeface::Ptr& typeface, float height, float extraKerning, float horizontalScale)
{
    juce::Font f(typeface);
    f.setHeight(height);
    f.setExtraKerningFactor(extraKerning);
    f.setHorizontalScale(horizontalScale);
    return f;
}

void label(Graphics& g, const juce::String& text, const juce::Font& f, Colour colour, Rectangle<float> area,
           juce::Justification justification, Colour under, float underOffset)
{
    g.setFont(f);
    if (!under.isTransparent())
    {
        g.setColour(under);
        g.drawText(text, area.translated(0.0f, underOffset), justification, false);
    }
    g.setColour(colour);
    g.drawText(text, area, justification, false);
}

Path textPath(const juce::String& text, const juce::Font& f, Point<float> centre, float slant)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(f, text, 0.0f, 0.0f);
    Path path;
    glyphs.createPath(path);
    // Shearing by -slant moves points above the baseline (negative y) to the right, so a positive
    // slant leans the text forward.
    path.applyTransform(juce::AffineTransform::shear(-slant, 0.0f));
    // Centre on the ink's width and on the cap height, so centring does not depend on descenders.
    const auto bounds = path.getBounds();
    const float capTop = -f.getAscent() * 0.72f;
    // The baseline lands at centre.y plus 0.36 of the ascent, so a band up to 0.72 of the ascent
    // is centred vertically. An ascent of 20 puts the baseline 7.2 below centre and the cap top
    // 7.2 above it.
    path.applyTransform(juce::AffineTransform::translation(centre.x - bounds.getCentreX(), centre.y - capTop * 0.5f));
    return path;
}

//==============================================================================
Image crop(const Image& source, Rectangle<int> area)
{
    // Starts cleared, so any part of the area outside the source stays transparent. Drawing at
    // minus the area's origin brings its top-left to (0, 0).
    Image result(source.getFormat(), area.getWidth(), area.getHeight(), true);
    Graphics g(result);
    g.drawImageAt(source, -area.getX(), -area.getY());
    return result;
}

Image filmstrip(Image::PixelFormat format, juce::Point<int> frameSize, int frames, const Image& backdrop,
                const std::function<void(Graphics&, int)>& paint)
{
    // Each frame is painted on its own at the same origin, so parts that do not change between
    // frames come out bit for bit the same, and then copied into place.
    Image strip(format, frameSize.x, frameSize.y * frames, true);
    for (int frame = 0; frame < frames; ++frame)
    {
        Image single(format, frameSize.x, frameSize.y, true);
        {
            Graphics g(single);
            if (backdrop.isValid())
                g.drawImageAt(backdrop, 0, 0);
            paint(g, frame);
        }
        // Both images share the format, so their pixel strides match and each row is copied with
        // one memcpy of width times stride bytes. Frame k starts at row k times the frame height.
        const Image::BitmapData from(single, Image::BitmapData::readOnly);
        Image::BitmapData to(strip, 0, frame * frameSize.y, frameSize.x, frameSize.y, Image::BitmapData::writeOnly);
        for (int y = 0; y < frameSize.y; ++y)
            std::memcpy(to.getLinePointer(y), from.getLinePointer(y), (size_t) (frameSize.x * from.pixelStride));
    }
    return strip;
}
} // namespace stompvault::artwork::kit
