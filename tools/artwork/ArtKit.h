#pragma once

// Small drawing toolkit shared by the image painters: deterministic noise, shadows, metal parts,
// lamps and lettering. Everything here is a pure function of its arguments, so the same code
// always paints the same pixels.

#include "Artwork.h"

#include <cstdint>
#include <functional>

namespace stompvault::artwork::kit
{
//==============================================================================
// Noise

// Hash of an integer lattice point, uniform in [0, 1).
float hashNoise(int x, int y, std::uint32_t seed);
// Smooth value noise in [0, 1) with lattice spacing `cell` pixels.
float valueNoise(float x, float y, float cell, std::uint32_t seed);

// Calls `shade` for every pixel of `area` (clipped to the image) with its colour, and stores the
// returned colour. Works on RGB and ARGB images (colours are unpremultiplied).
void shadePixels(Image&, Rectangle<int> area, const std::function<Colour(int x, int y, Colour)>& shade);

// Signed distance from (x, y) to the outline of a rounded rectangle: negative inside.
float roundedRectDistance(float x, float y, Rectangle<float> box, float cornerRadius);

//==============================================================================
// Colours

Colour shade(Colour, float amount); // amount > 0 brightens towards white, < 0 darkens
Colour mix(Colour a, Colour b, float t);

//==============================================================================
// Shapes and parts

void dropShadow(Graphics&, const Path&, Colour, int radius, Point<int> offset);
void softGlow(Graphics&, Point<float> centre, float radius, Colour colour);

// A countersunk cross-head screw.
void screw(Graphics&, Point<float> centre, float radius, float slotAngle);

// A hexagonal nut seen from above, lit from the top left.
void hexNut(Graphics&, Point<float> centre, float radius, Colour metal);

// A round jewel lamp: metal bezel and glass lens; `lit` from 0 (dark) to 1 (full glow). The glow
// reaches `glowRadius` from the centre.
void jewelLamp(Graphics&, Point<float> centre, float lensRadius, float bezelWidth, Colour colour, float lit,
               float glowRadius);

// A filled circle with a metallic linear gradient from the top left.
void metalDisc(Graphics&, Point<float> centre, float radius, Colour base, float contrast);

//==============================================================================
// Lettering

juce::Font font(const juce::Typeface::Ptr&, float height, float extraKerning = 0.0f, float horizontalScale = 1.0f);

// Text drawn centred in `area`, with an optional 1-pixel shadow or highlight below it.
void label(Graphics&, const juce::String& text, const juce::Font&, Colour colour, Rectangle<float> area,
           juce::Justification = juce::Justification::centred, Colour under = {}, float underOffset = 1.0f);

// The outline of a line of text, centred on `centre`, optionally slanted.
Path textPath(const juce::String& text, const juce::Font&, Point<float> centre, float slant = 0.0f);

//==============================================================================
// Images

// A new opaque image holding a copy of `area` of `source`.
Image crop(const Image& source, Rectangle<int> area);

// An image of `frames` frames of `frameSize` stacked vertically. For each frame, `paint` is called
// with a Graphics whose origin is the frame's top left and whose clip is the frame. When
// `backdrop` is valid it is first copied into every frame (opaque strips are cut from it).
Image filmstrip(Image::PixelFormat, juce::Point<int> frameSize, int frames, const Image& backdrop,
                const std::function<void(Graphics&, int frame)>& paint);
} // namespace stompvault::artwork::kit
