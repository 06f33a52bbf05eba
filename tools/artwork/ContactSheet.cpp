// A review sheet per plug-in: the whole window composed from its images at a few control
// positions, the same way the editor picks frames, plus the info overlay. A reviewer sees every
// frame type in place without a host.

#include "ArtKit.h"
#include "Layout.h"
#include "Painters.h"

#include <cmath>
#include <stdexcept>

namespace artwork
{
namespace
{
namespace Colours = juce::Colours;
using juce::Rectangle;

struct WindowState
{
    juce::String caption;
    float inputLevel = 0.0f, outputLevel = 0.0f;
    float controls[5]{}; // knobs (gain, bass, middle, treble, level) or sliders (speed, bias, depth, ramp)
    int meters[4]{};     // lit segments: input L, input R, output L, output R
    bool bypassed = false, infoOn = false, cabSim = false, footswitchHeld = false;
    int presetHeld = -1;
    float readout = 0.0f;
    bool infoOverlay = false;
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
    if (state.bypassed)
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
    drawFrame(g, imageNamed(set, "meterInL.png"), state.meters[0], meterInL);
    drawFrame(g, imageNamed(set, "meterInR.png"), state.meters[1], meterInR);
    const auto& inputStrip = imageNamed(set, "inputKnob.png");
    drawFrame(g, inputStrip, positionFrame(inputStrip, inputKnob.getHeight(), state.inputLevel), inputKnob);
    drawFrame(g, imageNamed(set, "meterOutL.png"), state.meters[2], meterOutL);
    drawFrame(g, imageNamed(set, "meterOutR.png"), state.meters[3], meterOutR);
    const auto& outputStrip = imageNamed(set, "outputKnob.png");
    drawFrame(g, outputStrip, positionFrame(outputStrip, outputKnob.getHeight(), state.outputLevel), outputKnob);

    drawFrame(g, imageNamed(set, "bypassButton.png"), state.bypassed ? 1 : 0, bypassButton);
    drawFrame(g, imageNamed(set, "infoButton.png"), state.infoOn ? 1 : 0, infoButton);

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
        for (int i = 0; i < 4; ++i)
        {
            const auto& strip = imageNamed(set, sliders[i]);
            const auto place = phaserSliders[i];
            drawFrame(g, strip, positionFrame(strip, place.getHeight(), state.controls[i]), place);
        }
    }
    else
    {
        drawFrame(g, imageNamed(set, "statusLed.png"), state.bypassed ? 0 : 1, statusLed);
        drawFrame(g, imageNamed(set, "cabSimSwitch.png"), state.cabSim ? 1 : 0, cabSimSwitch);
        const char* knobs[] = {"gainKnob.png", "bassKnob.png", "middleKnob.png", "trebleKnob.png", "levelKnob.png"};
        for (int i = 0; i < 5; ++i)
        {
            const auto& strip = imageNamed(set, knobs[i]);
            const auto place = distortionKnobs[i];
            drawFrame(g, strip, positionFrame(strip, place.getHeight(), state.controls[i]), place);
        }
        drawFrame(g, imageNamed(set, "footswitch.png"), state.footswitchHeld ? 1 : 0, footswitch);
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
    std::vector<WindowState> states;
    if (plugin == Plugin::lyrastel)
    {
        WindowState low;
        low.caption = "sliders at 0 - custom speed, read-out 0 - meters empty";
        states.push_back(low);

        WindowState medium;
        medium.caption = "MEDIUM preset (all 0.5) - read-out 0.5 - MEDIUM held";
        medium.inputLevel = medium.outputLevel = 0.5f;
        for (auto& c : medium.controls)
            c = 0.5f;
        medium.meters[0] = 12, medium.meters[1] = 18, medium.meters[2] = 10, medium.meters[3] = 16;
        medium.readout = 0.5f;
        medium.presetHeld = 1;
        states.push_back(medium);

        WindowState high;
        high.caption = "all at 1 - bypassed - meters full";
        high.inputLevel = high.outputLevel = 1.0f;
        for (auto& c : high.controls)
            c = 1.0f;
        high.meters[0] = 22, high.meters[1] = 24, high.meters[2] = 24, high.meters[3] = 22;
        high.bypassed = high.infoOn = true;
        high.readout = 1.0f;
        states.push_back(high);

        WindowState fast;
        fast.caption = "FAST preset - read-out 0.83 - bias 0.2, depth 0.8, ramp 0.35";
        fast.inputLevel = 0.3f, fast.outputLevel = 0.8f;
        fast.controls[0] = 0.8333334f, fast.controls[1] = 0.2f, fast.controls[2] = 0.8f, fast.controls[3] = 0.35f;
        fast.meters[0] = 5, fast.meters[1] = 7, fast.meters[2] = 19, fast.meters[3] = 21;
        fast.readout = 0.8333f;
        states.push_back(fast);

        WindowState custom;
        custom.caption = "info overlay - custom speed 0.62, read-out 0.62";
        custom.controls[0] = 0.62f, custom.controls[1] = custom.controls[2] = custom.controls[3] = 0.5f;
        custom.inputLevel = custom.outputLevel = 0.5f;
        custom.readout = 0.62f;
        custom.infoOn = custom.infoOverlay = true;
        states.push_back(custom);
        return states;
    }

    WindowState low;
    low.caption = "knobs at 0 - switches off - meters empty";
    states.push_back(low);

    WindowState half;
    half.caption = "knobs at 0.5 - CabSim on - footswitch held";
    half.inputLevel = half.outputLevel = 0.5f;
    for (auto& c : half.controls)
        c = 0.5f;
    half.meters[0] = 12, half.meters[1] = 18, half.meters[2] = 10, half.meters[3] = 16;
    half.cabSim = half.footswitchHeld = true;
    states.push_back(half);

    WindowState high;
    high.caption = "knobs at 1 - bypassed (LED dark) - meters full";
    high.inputLevel = high.outputLevel = 1.0f;
    for (auto& c : high.controls)
        c = 1.0f;
    high.meters[0] = 22, high.meters[1] = 24, high.meters[2] = 24, high.meters[3] = 22;
    high.bypassed = high.cabSim = high.infoOn = true;
    states.push_back(high);

    WindowState mixed;
    mixed.caption = "gain 0.25, bass 0.75, middle 0.4, treble 0.9, level 0.6";
    mixed.inputLevel = 0.3f, mixed.outputLevel = 0.8f;
    const float positions[] = {0.25f, 0.75f, 0.4f, 0.9f, 0.6f};
    std::copy(std::begin(positions), std::end(positions), mixed.controls);
    mixed.meters[0] = 5, mixed.meters[1] = 7, mixed.meters[2] = 19, mixed.meters[3] = 21;
    states.push_back(mixed);

    WindowState overlay = half;
    overlay.caption = "info overlay (tooltips on, support held)";
    overlay.footswitchHeld = false;
    overlay.infoOn = overlay.infoOverlay = true;
    states.push_back(overlay);
    return states;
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
        if (states[i].infoOverlay)
        {
            Graphics overlay(window);
            drawInfoOverlay(overlay, plugin, set, fonts);
        }
        g.drawImageAt(window, x, header + caption);
    }
    return sheet;
}
} // namespace artwork
