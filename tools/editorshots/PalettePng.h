// Writes screenshots as palette PNGs, small enough to keep in the repository: the picture's colours
// reduced by median cut (a picture with fewer colours keeps them exactly), each pixel mapped to the
// nearest palette entry, no dithering. 128 colours keep the board's art free of visible banding at
// about half the size of 256.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace editorhost
{
// Up to `maxColours` (1..256) colours that stand for the picture's pixels (alpha is ignored).
std::vector<juce::Colour> medianCutPalette(const juce::Image& picture, int maxColours);

// Writes `picture` (opaque) to `file` as a palette PNG of at most `maxColours` (1..256) colours;
// false when the file cannot be written.
bool writePalettePng(const juce::Image& picture, const juce::File& file, int maxColours = 128);
} // namespace editorhost
