#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace stompvault::artwork
{
// The drawing vocabulary every painter speaks.
namespace Colours = juce::Colours;
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Path;
using juce::Point;
using juce::Rectangle;

enum class Plugin
{
    grindvale,
    ironsway,
    lyrastel
};

inline constexpr Plugin allPlugins[] = {Plugin::grindvale, Plugin::ironsway, Plugin::lyrastel};

// Folder and contact-sheet name of a plug-in's art ("grindvale", ...).
juce::String pluginFolderName(Plugin);
// Name painted on the pedal and on the contact sheet ("Grind Vale", ...).
juce::String pluginDisplayName(Plugin);
bool parsePlugin(const juce::String& text, Plugin& result);

// The typefaces every image is lettered with. They are read straight from the font files, so the
// result does not depend on which fonts the machine has registered.
struct Fonts
{
    juce::Typeface::Ptr sans, sansBold, serifBold;

    // Throws std::runtime_error naming the missing file.
    static Fonts load(const juce::File& directory);
    static juce::File defaultDirectory();
};

struct NamedImage
{
    juce::String fileName; // e.g. "background.png"
    juce::Image image;
};

using ImageSet = std::vector<NamedImage>;

// Every image one plug-in's editor shows, under the file names the editor code refers to.
ImageSet drawPluginImages(Plugin, const Fonts&);

// The plug-in's window composed from its images at a few control positions, for review.
juce::Image drawContactSheet(Plugin, const ImageSet&, const Fonts&);

// Writes the image as PNG (8-bit RGB when the image is opaque, RGBA otherwise). Throws on failure.
void writePng(const juce::Image&, const juce::File&);
} // namespace stompvault::artwork
