// The one place the editor builds fonts. JUCE 7 has no font-options object, so a font is made from
// a typeface name, a height and style flags with JUCE 7's Font constructor. A typeface that is not
// installed (Arial, usually, on Linux) is replaced by DejaVu Sans, which the project depends on,
// so text always renders in a real typeface instead of JUCE's last-resort fallback.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace stompvault
{
// The typeface used when a requested one is missing.
extern const juce::String fallbackTypefaceName; // "DejaVu Sans"

// `preferred` when a typeface of that name is installed, else the fallback. An empty name stands
// for JUCE's default sans-serif typeface and is returned unchanged. Message thread only (the list
// of installed typefaces is read once and kept).
juce::String installedTypefaceName(const juce::String& preferred);

// A font of the installed typeface for `typefaceName` (empty: JUCE's default sans-serif), of
// `height` pixels and the juce::Font style flags `styleFlags` (plain, bold, italic).
juce::Font makeEditorFont(const juce::String& typefaceName, float height, int styleFlags);
} // namespace stompvault
