// Which images each plug-in gets, under which file names, and the plumbing around them: fonts and
// PNG output.

#include "ArtKit.h"
#include "Layout.h"
#include "Painters.h"

#include <stdexcept>

namespace stompvault::artwork
{
juce::String pluginFolderName(Plugin plugin)
{
    switch (plugin)
    {
        case Plugin::grindvale: return "grindvale";
        case Plugin::ironsway: return "ironsway";
        case Plugin::lyrastel: return "lyrastel";
    }
    return {};
}

juce::String pluginDisplayName(Plugin plugin)
{
    switch (plugin)
    {
        case Plugin::grindvale: return "Grind Vale";
        case Plugin::ironsway: return "Iron Sway";
        case Plugin::lyrastel: return "Lyrastel";
    }
    return {};
}

// Matching is case-insensitive against the folder names in allPlugins order. On a match it writes
// result and returns true: "IronSway" matches ironsway, but "iron sway" does not. On no match it
// returns false and leaves result unchanged.
bool parsePlugin(const juce::String& text, Plugin& result)
{
    for (auto plugin : allPlugins)
        if (text.equalsIgnoreCase(pluginFolderName(plugin)))
        {
            result = plugin;
            return true;
        }
    return false;
}

//==============================================================================
juce::File Fonts::defaultDirectory()
{
    return juce::File("/usr/share/fonts/truetype/dejavu");
}

Fonts Fonts::load(const juce::File& directory)
{
    auto loadOne = [&directory](const char* fileName)
    {
        const auto file = directory.getChildFile(fileName);
        juce::MemoryBlock data;
        // A zero-byte file is rejected together with a missing or unreadable one, so typeface
        // creation never sees empty data.
        if (!file.existsAsFile() || !file.loadFileAsData(data) || data.getSize() == 0)
            throw std::runtime_error("font file missing or unreadable: " + file.getFullPathName().toStdString()
                                     + " (the DejaVu fonts come with the fonts-dejavu-core package)");
        auto typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
        // A typeface that loads but reports no name is treated as unusable too, not just a null
        // one.
        if (typeface == nullptr || typeface->getName().isEmpty())
            throw std::runtime_error("not a usable font file: " + file.getFullPathName().toStdString());
        return typeface;
    };

    Fonts fonts;
    fonts.sans = loadOne("DejaVuSans.ttf");
    fonts.sansBold = loadOne("DejaVuSans-Bold.ttf");
    fonts.serifBold = loadOne("DejaVuSerif-Bold.ttf");
    return fonts;
}

//==============================================================================
ImageSet drawPluginImages(Plugin plugin, const Fonts& fonts)
{
    using namespace layout;
    // Lyrastel is the only phaser. Grindvale and Ironsway both take the distortion branches below,
    // which receive plugin so they can tell the two apart.
    const bool phaser = plugin == Plugin::lyrastel;

    // The Graphics object lives in its own scope so its rack painting is finished before
    // paintBoardSurface, and then the pedal painter, work on the image below rackBottom.
    Image background(Image::RGB, windowWidth, windowHeight, true);
    {
        Graphics g(background);
        paintRack(g, fonts);
    }
    paintBoardSurface(background, {0, rackBottom, windowWidth, windowHeight - rackBottom});
    if (phaser)
        paintPhaserPedal(background, fonts);
    else
        paintDistortionPedal(background, plugin, fonts);

    ImageSet set;
    // Images go into the set in the order of these add calls, and each carries the file name it
    // will be written under.
    auto add = [&set](const char* name, Image image) { set.push_back({name, std::move(image)}); };

    // Shared frame of the editor. The phaser's level knobs have violet anodised caps; the two
    // distortion plug-ins share plain aluminium ones. The input knob's mark is white, the
    // output knob's amber.
    const Colour levelCap = phaser ? Colour(0xff9d86cc) : Colour(0xffb7bbc1);
    // The level knobs, meters and both buttons are drawn from the finished background, so all
    // painting of it must be done before this point.
    add("background.png", background);
    add("inputKnob.png", drawLevelKnob(background, inputKnob, levelCap, Colour(0xfff4f1ea)));
    add("outputKnob.png", drawLevelKnob(background, outputKnob, levelCap, Colour(0xffffb03a)));
    add("meterInL.png", drawMeterStrip(background, meterInL));
    add("meterInR.png", drawMeterStrip(background, meterInR));
    add("meterOutL.png", drawMeterStrip(background, meterOutL));
    add("meterOutR.png", drawMeterStrip(background, meterOutR));
    add("bypassButton.png", drawBypassButton(background, fonts));
    add("infoButton.png", drawInfoButton(background, fonts));

    // The info overlay does not depend on the plugin; every plugin gets the same five info images.
    auto info = drawInfoImages(fonts);
    add("infoBackground.png", info.background);
    add("websiteButton.png", info.website);
    add("tooltipsButton.png", info.tooltips);
    add("supportButton.png", info.support);
    add("closeButton.png", info.close);

    if (phaser)
    {
        add("speedSlider.png", drawPhaserSlider(PhaserSlider::speed));
        add("biasSlider.png", drawPhaserSlider(PhaserSlider::bias));
        add("depthSlider.png", drawPhaserSlider(PhaserSlider::depth));
        add("rampSlider.png", drawPhaserSlider(PhaserSlider::ramp));
        add("slowSwitch.png", drawPresetSwitch(0));
        add("mediumSwitch.png", drawPresetSwitch(1));
        add("fastSwitch.png", drawPresetSwitch(2));
        add("speedLamp.png", drawSpeedLamp());
        add("presetIndicator.png", drawPresetIndicator());
    }
    else
    {
        // The gain image is kept in a variable because the same image is added again below as
        // levelKnob.png.
        const Image gain = drawPedalKnob(Colour(0xffe23b2e));
        add("gainKnob.png", gain);
        add("bassKnob.png", drawPedalKnob(Colour(0xff3b7fe6)));
        add("middleKnob.png", drawPedalKnob(Colour(0xff3fc45e)));
        add("trebleKnob.png", drawPedalKnob(Colour(0xfff2c21b)));
        add("levelKnob.png", gain); // the Level knob wears the Gain knob's art
        add("cabSimSwitch.png", drawCabSimSwitch(plugin));
        add("footswitch.png", drawFootswitch(plugin));
        add("statusLed.png", drawStatusLed(plugin));
    }
    return set;
}

//==============================================================================
void writePng(const juce::Image& image, const juce::File& file)
{
    // The PNG is encoded in memory first, so an encoding failure throws before any directory is
    // created or any file is touched. The parent directory is then created and the file replaced
    // whole.
    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;
    if (!format.writeImageToStream(image, png))
        throw std::runtime_error("could not encode " + file.getFullPathName().toStdString());
    if (!file.getParentDirectory().createDirectory().wasOk())
        throw std::runtime_error("could not create " + file.getParentDirectory().getFullPathName().toStdString());
    if (!file.replaceWithData(png.getData(), png.getDataSize()))
        throw std::runtime_error("could not write " + file.getFullPathName().toStdString());
}
} // namespace stompvault::artwork
