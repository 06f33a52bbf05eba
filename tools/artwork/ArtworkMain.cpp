/*  artwork: draws every image the three editors show, and review sheets of them.

    Usage:
        artwork images <grindvale|ironsway|lyrastel> <dir>   one plug-in's images into <dir>
        artwork contact <dir>                                <dir>/<plugin>.png for all three
        artwork all <dir>                                    <dir>/<plugin>/... and <dir>/contact/...
    Option: --fonts <dir>  folder with DejaVuSans.ttf, DejaVuSans-Bold.ttf and DejaVuSerif-Bold.ttf
                           (default /usr/share/fonts/truetype/dejavu, from fonts-dejavu-core).

    Every pixel is painted here with juce::Graphics; the same code writes the same bytes, on a
    machine without a display. Frame sizes, frame counts, the opaque images and which plug-in
    gets which image are fixed by the editor code; the rest is the art's own and chosen here:

    - Board: one dark brushed-aluminium rack across the top (rows 0 to 173) that is identical in
      all three plug-ins, so the level knobs, meter strips and bypass/info buttons can be shared
      and still sit on exactly the pixels behind them; below it a black carpet board with
      aluminium rails and the pedal enclosure.
    - Opaque strips (level knobs, meters, bypass and info buttons, the info overlay's buttons) are
      cut from the background at the control's place and painted over, so no seam shows. Images
      that may carry alpha (pedal knobs, switches, LED, phaser sliders, footswitches and lamps) do.
    - Enclosures: Grind Vale glossy burnt orange with black lettering and a black title badge;
      Iron Sway teal hammertone with a steel title on a striped band; Lyrastel a wider violet
      metal-flake box with silver script lettering over a wave motif.
    - Pedal knobs: one black knurled design; Gain (and Level, the same strip), Bass, Middle and
      Treble differ by a red, blue, green or yellow ring on the cap. Level knobs: knurled black
      skirt with a turned metal cap, a white mark on the input knob and an amber one on the
      output knob; aluminium caps in the two distortion plug-ins, violet anodised caps in
      Lyrastel's own pair. Every knob sweeps 270 degrees, frame 0 at 135 degrees left of up,
      the last frame at 135 degrees right; the scales (eleven marks) are printed on the
      background.
    - Meters: letter L or R, then 24 segments 3 px wide on a 4 px pitch with a 2 px gap between
      the colour zones (1-18 green, 19-22 yellow, 23-24 red); segments use rows 2 to 7 of a
      strip so the row shared by the two channel strips stays window-dark. A faint glare of the
      rack light lies on the inner end of each meter window (so the input and output strips
      differ), and the background marks half scale (-6) and full scale (0) above each meter.
    - Bypass button: a dark plate with a red jewel lamp, lit in frame 1. Info button: a plate
      with an "i" and INFO, lighter with a glowing icon in frame 1.
    - CabSim switch: a bat-lever toggle, lever down = off (frame 0), up = on (frame 1), with ON
      and OFF printed beside it; chrome in Grind Vale, black with a red tip in Iron Sway.
      Footswitch: a stomp switch whose plunger shows its side at rest and sits low and darker
      while held; chrome in Grind Vale, black plunger in Iron Sway. Status LED: red in Grind
      Vale, amber in Iron Sway.
    - Lyrastel: preset colours green (SLOW), amber (MEDIUM), red (FAST) for the three lamps, the
      rings of the three footswitches and the three bands of the speed lamp, whose glass shows
      faint tints of the same bands. Faders have a 20 px cap whose centre runs from 11 px inside
      one end of the strip to 11 px inside the other; the speed lamp's dot for frame f stands
      exactly over the Speed fader's centre in frame f - 1. Fader caps differ by their index
      colour (white Speed, gold Bias, pink Depth, cyan Ramp). Dimmed lamps (frames 4-6) glow at
      about 38 % of a full lamp.
    - Info overlay: dark panel with the maker's logo (a ring crossed by a wave and the name
      QUORVAN), rules between the text lines, and four plate buttons with icons (globe, lamp,
      question mark, cross); push buttons show the plate pressed in frame 1, the tooltips
      button lights its green lamp. The panel carries the buttons' resting faces, so every
      button's frame 0 equals the panel under it.
    - Files: one folder per plug-in with the same file names everywhere (the list is in
      resources/artwork.cmake); levelKnob.png is written as a byte-identical copy of
      gainKnob.png so the editor can name every knob's strip alike. The info overlay images are
      opaque RGB as well.
    - Lettering: DejaVu Sans, Sans Bold and Serif Bold, read from the font files directly; the
      pedals carry the product names "Grind Vale", "Iron Sway" and "Lyrastel" with the line
      name STOMPVAULT, the rack STOMPVAULT, the info overlay the maker's name.
    - Contact sheets: five windows per plug-in (controls at 0, 0.5 and 1, a mixed setting, and
      the info overlay over the dimmed window with sample text lines), frames picked the way the
      editor picks them.
*/

#include "Artwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <stdexcept>

using namespace stompvault;

namespace
{
void writeSet(artwork::Plugin plugin, const artwork::Fonts& fonts, const juce::File& directory)
{
    for (const auto& entry : artwork::drawPluginImages(plugin, fonts))
        artwork::writePng(entry.image, directory.getChildFile(entry.fileName));
}

void writeContactSheets(const artwork::Fonts& fonts, const juce::File& directory)
{
    for (auto plugin : artwork::allPlugins)
    {
        const auto set = artwork::drawPluginImages(plugin, fonts);
        artwork::writePng(artwork::drawContactSheet(plugin, set, fonts),
                          directory.getChildFile(artwork::pluginFolderName(plugin) + ".png"));
    }
}

int usage()
{
    std::cerr << "usage: artwork images <grindvale|ironsway|lyrastel> <dir>\n"
                 "       artwork contact <dir>\n"
                 "       artwork all <dir>\n"
                 "option: --fonts <dir>\n";
    return 2;
}
} // namespace

int main(int argc, char* argv[])
{
    // Brings up and tears down JUCE's singletons (font and glyph caches); it opens no window and
    // needs no display.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::StringArray args;
    juce::File fontDirectory = artwork::Fonts::defaultDirectory();
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg = juce::String::fromUTF8(argv[i]);
        if (arg == "--fonts" && i + 1 < argc)
            fontDirectory = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[++i]));
        else
            args.add(arg);
    }

    try
    {
        auto directoryArg = [](const juce::String& path)
        { return juce::File::getCurrentWorkingDirectory().getChildFile(path); };

        if (args.size() == 3 && args[0] == "images")
        {
            artwork::Plugin plugin;
            if (!artwork::parsePlugin(args[1], plugin))
                return usage();
            const auto fonts = artwork::Fonts::load(fontDirectory);
            writeSet(plugin, fonts, directoryArg(args[2]));
            return 0;
        }
        if (args.size() == 2 && args[0] == "contact")
        {
            writeContactSheets(artwork::Fonts::load(fontDirectory), directoryArg(args[1]));
            return 0;
        }
        if (args.size() == 2 && args[0] == "all")
        {
            const auto fonts = artwork::Fonts::load(fontDirectory);
            const auto root = directoryArg(args[1]);
            for (auto plugin : artwork::allPlugins)
                writeSet(plugin, fonts, root.getChildFile(artwork::pluginFolderName(plugin)));
            writeContactSheets(fonts, root.getChildFile("contact"));
            return 0;
        }
        return usage();
    }
    catch (const std::exception& e)
    {
        std::cerr << "artwork: " << e.what() << "\n";
        return 1;
    }
}
