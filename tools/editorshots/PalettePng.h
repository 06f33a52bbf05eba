// Writes screenshots as 8-bit palette PNGs, small enough to keep in the repository: the picture's
// colours reduced to at most 256 by median cut (a picture with fewer colours keeps them exactly),
// each pixel mapped to the nearest palette entry, no dithering.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace editorhost
{
// Up to 256 colours that stand for the picture's pixels (alpha is ignored).
std::vector<juce::Colour> medianCutPalette(const juce::Image& picture, int maxColours = 256);

// Writes `picture` (opaque) to `file` as a palette PNG; false when the file cannot be written.
bool writePalettePng(const juce::Image& picture, const juce::File& file);
} // namespace editorhost
