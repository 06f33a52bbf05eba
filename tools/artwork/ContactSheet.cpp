// A review sheet per plug-in: the whole window composed from its images at a few control
// positions, the same way the editor picks frames, plus the info overlay. A reviewer sees every
// frame type in place without a host.

#include "ArtKit.h"
#include "Layout.h"
#include "Painters.h"

#include <array>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace stompvault::artwork
{
namespace
{
// The switches and buttons a window state shows on or held; a state combines them with |.
enum Shown : unsigned
{
    nothingOn = 0,
    bypassed = 1u << 0,       // the pedal bypassed: bypass lamp lit, status LED and phaser displays dark
    infoOn = 1u << 1,         // the info button on
    cabSimOn = 1u << 2,       // the CabSim switch on
    footswitchHeld = 1u << 3, // the distortion footswitch held down
    infoOverlay = 1u << 4,    // the info overlay open over the window
};

// The level panels: knob positions and lit segments of the meters input L, input R, output L,
// output R.
struct Levels
{
    float input, output;
    int meters[4];
};

const Levels silentAt0{0.0f, 0.0f, {0, 0, 0, 0}};
const Levels silentAtHalf{0.5f, 0.5f, {0, 0, 0, 0}};
const Levels playingAtHalf{0.5f, 0.5f, {12, 18, 10, 16}};
const Levels fullAt1{1.0f, 1.0f, {22, 24, 24, 22}};
const Levels uneven{0.3f, 0.8f, {5, 7, 19, 21}};

// Pedal control positions: knobs (gain, bass, middle, treble, level) or sliders (speed, bias,
// depth, ramp).
using Positions = std::array<float, 5>;

const Positions allAt0{};
const Positions allAtHalf{0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
const Positions allAt1{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
const Positions fastPreset{0.8333334f, 0.2f, 0.8f, 0.35f};
const Positions customSpeed{0.62f, 0.5f, 0.5f, 0.5f};
const Positions mixedKnobs{0.25f, 0.75f, 0.4f, 0.9f, 0.6f};

struct WindowState
{
    const char* caption;
    Levels levels;
    Positions controls;
    unsigned shown; // Shown flags
    int presetHeld; // the phaser footswitch held down: 0 SLOW, 1 MEDIUM, 2 FAST; -1 none
    float readout;  // the phaser modulator's read-out, 0..1

    bool has(Shown what) const { return (shown & what) != 0; }
};

// The columns of each sheet: between them they show every kind of frame in place.
const WindowState phaserStates[] = {
    {"sliders at 0 - custom speed, read-out 0 - meters empty", silentAt0, allAt0, nothingOn, -1, 0.0f},
    {"MEDIUM preset (all 0.5) - read-out 0.5 - MEDIUM held", playingAtHalf, allAtHalf, nothingOn, 1, 0.5f},
    {"all at 1 - bypassed - meters full", fullAt1, allAt1, bypassed | infoOn, -1, 1.0f},
    {"FAST preset - read-out 0.83 - bias 0.2, depth 0.8, ramp 0.35", uneven, fastPreset, nothingOn, -1, 0.8333f},
    {"info overlay - custom speed 0.62, read-out 0.62", silentAtHalf, customSpeed, infoOn | infoOverlay, -1, 0.62f},
};

const WindowState distortionStates[] = {
    {"knobs at 0 - switches off - meters empty", silentAt0, allAt0, nothingOn, -1, 0.0f},
    {"knobs at 0.5 - CabSim on - footswitch held", playingAtHalf, allAtHalf, cabSimOn | footswitchHeld, -1, 0.0f},
    {"knobs at 1 - bypassed (LED dark) - meters full", fullAt1, allAt1, bypassed | cabSimOn | infoOn, -1, 0.0f},
    {"gain 0.25, bass 0.75, middle 0.4, treble 0.9, level 0.6", uneven, mixedKnobs, nothingOn, -1, 0.0f},
    {"info overlay (tooltips on, support held)", playingAtHalf, allAtHalf, cabSimOn | infoOn | infoOverlay, -1, 0.0f},
};

const Image& imageNamed(const ImageSet& set, const char* name)
{
    for (const auto& entry : set)
        if (entry.fileName == name)
            return entry.image;
    throw std::runtime_error(std::string("contact sheet: no image ") + name);
}

void drawFrame(Graphics& g, const Image& strip, int frame, Rectangle<int> place)
{
    g.drawImage(strip, place.getX(), place.getY(), place.getWidth(), place.getHeight(), 0, frame * place.getHeight(),
                place.getWidth(), place.getHeight());
}

// The frame a filmstrip knob or slider shows at a position, as the editor's looks pick it.
int positionFrame(const Image& strip, int frameHeight, float position)
{
    const int frames = strip.getHeight() / frameHeight;
    return (int) ((double) position * 0.9999 * (double) (float) frames);
}

int presetState(const WindowState& state)
{
    const float speed = state.controls[0];
    if (state.has(bypassed))
        return 0;
    const float targets[] = {0.16666667f, 0.5f, 0.8333334f};
    for (int i = 0; i < 3; ++i)
        if (std::abs(speed - targets[i]) <= 0.001f)
            return i + 1;
    return 4;
}

Image composeWindow(Plugin plugin, const ImageSet& set, const WindowState& state)
{
    using namespace layout;
    Image window(Image::RGB, windowWidth, windowHeight, true);
    Graphics g(window);
    g.drawImageAt(imageNamed(set, "background.png"), 0, 0);

    // Level panels: the two meter strips (channel 1 over channel 0), then the knob.
    drawFrame(g, imageNamed(set, "meterInL.png"), state.levels.meters[0], meterInL);
    drawFrame(g, imageNamed(set, "meterInR.png"), state.levels.meters[1], meterInR);
    const auto& inputStrip = imageNamed(set, "inputKnob.png");
    drawFrame(g, inputStrip, positionFrame(inputStrip, inputKnob.getHeight(), state.levels.input), inputKnob);
    drawFrame(g, imageNamed(set, "meterOutL.png"), state.levels.meters[2], meterOutL);
    drawFrame(g, imageNamed(set, "meterOutR.png"), state.levels.meters[3], meterOutR);
    const auto& outputStrip = imageNamed(set, "outputKnob.png");
    drawFrame(g, outputStrip, positionFrame(outputStrip, outputKnob.getHeight(), state.levels.output), outputKnob);

    drawFrame(g, imageNamed(set, "bypassButton.png"), state.has(bypassed) ? 1 : 0, bypassButton);
    drawFrame(g, imageNamed(set, "infoButton.png"), state.has(infoOn) ? 1 : 0, infoButton);

    if (plugin == Plugin::lyrastel)
    {
        const int preset = presetState(state);
        const auto& lamp = imageNamed(set, "speedLamp.png");
        const int positions = lamp.getHeight() / speedLamp.getHeight() - 1;
        const int lampFrame = preset < 1 ? 0 : 1 + (int) (state.readout * 0.99999f * (float) positions);
        drawFrame(g, lamp, lampFrame, speedLamp);
        const int indicatorFrame = preset < 4 ? preset : 4 + (int) (state.readout * 0.99999f * 3.0f);
        drawFrame(g, imageNamed(set, "presetIndicator.png"), indicatorFrame, presetIndicator);

        const char* switches[] = {"slowSwitch.png", "mediumSwitch.png", "fastSwitch.png"};
        for (int i = 0; i < 3; ++i)
            drawFrame(g, imageNamed(set, switches[i]), state.presetHeld == i ? 1 : 0, presetSwitches[i]);

        const char* sliders[] = {"speedSlider.png", "biasSlider.png", "depthSlider.png", "rampSlider.png"};
        for (size_t i = 0; i < 4; ++i)
        {
            const auto& strip = imageNamed(set, sliders[i]);
            const auto place = phaserSliders[i];
            drawFrame(g, strip, positionFrame(strip, place.getHeight(), state.controls[i]), place);
        }
    }
    else
    {
        drawFrame(g, imageNamed(set, "statusLed.png"), state.has(bypassed) ? 0 : 1, statusLed);
        drawFrame(g, imageNamed(set, "cabSimSwitch.png"), state.has(cabSimOn) ? 1 : 0, cabSimSwitch);
        const char* knobs[] = {"gainKnob.png", "bassKnob.png", "middleKnob.png", "trebleKnob.png", "levelKnob.png"};
        for (size_t i = 0; i < 5; ++i)
        {
            const auto& strip = imageNamed(set, knobs[i]);
            const auto place = distortionKnobs[i];
            drawFrame(g, strip, positionFrame(strip, place.getHeight(), state.controls[i]), place);
        }
        drawFrame(g, imageNamed(set, "footswitch.png"), state.has(footswitchHeld) ? 1 : 0, footswitch);
    }
    return window;
}

void drawInfoOverlay(Graphics& g, Plugin plugin, const ImageSet& set, const Fonts& fonts)
{
    using namespace layout;
    g.fillAll(Colour(0x50000000));
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(infoPanel.getPosition());
    g.drawImageAt(imageNamed(set, "infoBackground.png"), 0, 0);
    drawFrame(g, imageNamed(set, "websiteButton.png"), 0, infoWebsite);
    drawFrame(g, imageNamed(set, "tooltipsButton.png"), 1, infoTooltips);
    drawFrame(g, imageNamed(set, "supportButton.png"), 1, infoSupport);
    drawFrame(g, imageNamed(set, "closeButton.png"), 0, infoClose);

    // Sample text where the overlay's text lines go (the editor sets the real wording).
    g.setColour(Colour(0xffd9d9d9));
    g.setFont(kit::font(fonts.sansBold, 14.0f));
    g.drawFittedText("Stompvault - " + pluginDisplayName(plugin) + " 1.3.1", infoTitleText,
                     juce::Justification::centredTop, 2);
    g.drawFittedText("Windows 64 bit - VST3\nSample rate: 48000 Hz", infoPlatformText, juce::Justification::centredTop,
                     2);
    g.drawFittedText(juce::String(juce::CharPointer_UTF8("\xc2\xa9 Quorvan (sample text)")), infoNoticeText,
                     juce::Justification::centredTop, 1);
}

std::vector<WindowState> statesFor(Plugin plugin)
{
    if (plugin == Plugin::lyrastel)
        return {std::begin(phaserStates), std::end(phaserStates)};
    return {std::begin(distortionStates), std::end(distortionStates)};
}
} // namespace

Image drawContactSheet(Plugin plugin, const ImageSet& set, const Fonts& fonts)
{
    const auto states = statesFor(plugin);
    const int margin = 16, header = 34, caption = 20;
    const int width = margin + (int) states.size() * (layout::windowWidth + margin);
    const int height = header + caption + layout::windowHeight + margin;

    Image sheet(Image::RGB, width, height, true);
    Graphics g(sheet);
    g.fillAll(Colour(0xff3b3d40));
    kit::label(g, "Stompvault - " + pluginDisplayName(plugin) + "   (" + pluginFolderName(plugin) + ")",
               kit::font(fonts.sansBold, 17.0f), Colour(0xfff0f0f0),
               {(float) margin, 8.0f, (float) width - 2.0f * (float) margin, 22.0f}, juce::Justification::centredLeft);

    for (size_t i = 0; i < states.size(); ++i)
    {
        const int x = margin + (int) i * (layout::windowWidth + margin);
        kit::label(g, states[i].caption, kit::font(fonts.sans, 12.5f), Colour(0xffd8d8d8),
                   {(float) x, (float) header, (float) layout::windowWidth, (float) caption},
                   juce::Justification::centredLeft);
        Image window = composeWindow(plugin, set, states[i]);
        if (states[i].has(infoOverlay))
        {
            Graphics overlay(window);
            drawInfoOverlay(overlay, plugin, set, fonts);
        }
        g.drawImageAt(window, x, header + caption);
    }
    return sheet;
}
} // namespace stompvault::artwork
