// editor_shots: opens each given plug-in bundle's editor in a host window on the X display and
// saves what the display shows, as a user would see it: the board with audio playing through the
// plug-in, the info overlay after a click on the info button, and the input knob's tooltip after
// switching tooltips on and hovering.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" editor_shots --out DIR [BUNDLE.vst3...]
//
// Without bundles it takes every plug-in bundle the build made beside it.
// Writes DIR/<plug-in>-board.png, -info.png and -tooltip.png in full colour.
#include "BuiltBundles.h"
#include "DisplayProbe.h"
#include "HostedEditor.h"
#include "MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>

using namespace stompvault;

namespace
{
using namespace editorhost;

// How long the board gets to settle after each step; the overlay opens 100 ms after the click
// and tooltips appear after the pointer has rested for a moment.
constexpr int settleMilliseconds = 400;
constexpr int tooltipRestMilliseconds = 1500;
constexpr int steadyTimeoutMilliseconds = 10000;

// The board is taken while a sine plays through the plug-in: meters lit to about half their
// length, and the phaser's speed lamp where its rate has settled (the audio first runs through it
// at once for longer than the rate's slowest glide, then at the real-time pace for a second while
// the window shows it).
constexpr float boardAudioAmplitude = 0.6f;
constexpr double boardAudioLeadSeconds = 40.0;
constexpr int boardAudioMilliseconds = 1000;

// Writes `picture` to `file` as a PNG in full colour, replacing the file; false when it cannot.
bool writePng(const juce::Image& picture, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(picture, stream))
        return false;
    stream.flush();
    return stream.getStatus().wasOk();
}

bool save(const juce::Image& picture, const juce::File& file)
{
    if (!picture.isValid())
    {
        std::fprintf(stderr, "No steady picture for %s\n", file.getFileName().toRawUTF8());
        return false;
    }
    if (!writePng(picture, file))
    {
        std::fprintf(stderr, "Cannot write %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }
    std::printf("Wrote %s (%lld bytes)\n", file.getFullPathName().toRawUTF8(), (long long) file.getSize());
    return true;
}

bool shootBundle(const juce::String& bundlePath, const juce::File& outputFolder)
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<EditorWindow> window;
    juce::String error;
    juce::Rectangle<int> area;
    onMessageThread(
        [&]
        {
            instance = loadPlugin(bundlePath, hostSampleRate, hostBlockSize, error);
            if (instance == nullptr)
                return;
            window = std::make_unique<EditorWindow>(*instance, juce::Point<int>(40, 40));
            area = window->editorScreenBounds();
        });
    if (instance == nullptr)
    {
        std::fprintf(stderr, "%s: %s\n", bundlePath.toRawUTF8(), error.toRawUTF8());
        return false;
    }

    const auto closeAndUnload = [&]
    {
        onMessageThread(
            [&]
            {
                window.reset();
                instance.reset();
            });
    };

    // A plug-in without a window of its own has nothing to photograph; hosts show their generic view.
    if (!window->hasEditor())
    {
        std::printf("%s has no editor: skipped\n", instance->getName().toRawUTF8());
        closeAndUnload();
        return true;
    }

    bool ok = true;
    DisplayProbe probe;
    if (!probe.isOpen())
    {
        std::fprintf(stderr, "Cannot open the X display\n");
        ok = false;
    }
    const auto name = instance->getName().toLowerCase();
    const auto at = [&area](juce::Point<int> boardPoint) { return area.getPosition() + boardPoint; };
    if (ok)
    {
        ok = probe.captureWhenSteady(area, steadyTimeoutMilliseconds).isValid();
        {
            AudioThread audio(*instance, boardAudioAmplitude, boardAudioLeadSeconds);
            waitMilliseconds(boardAudioMilliseconds);
            // Meters move with the signal, so the board is taken once it has drawn, not when steady.
            ok = save(ok ? probe.capture(area) : juce::Image(), outputFolder.getChildFile(name + "-board.png")) && ok;
        }

        probe.click(at(board::infoButton));
        waitMilliseconds(settleMilliseconds);
        ok = save(probe.captureWhenSteady(area, steadyTimeoutMilliseconds),
                  outputFolder.getChildFile(name + "-info.png"))
            && ok;

        probe.click(at(board::tooltipsButton));
        waitMilliseconds(settleMilliseconds);
        probe.click(at(board::closeButton));
        waitMilliseconds(settleMilliseconds);
        probe.moveTo(at(board::inputKnob) - juce::Point<int>(8, 8));
        waitMilliseconds(100);
        probe.moveTo(at(board::inputKnob));
        waitMilliseconds(tooltipRestMilliseconds);
        ok = save(probe.captureWhenSteady(area, steadyTimeoutMilliseconds),
                  outputFolder.getChildFile(name + "-tooltip.png"))
            && ok;
    }

    closeAndUnload();
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    juce::File outputFolder;
    juce::StringArray bundles;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument(argv[i]);
        if (argument == "--out" && i + 1 < argc)
            outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        else
            bundles.add(juce::File::getCurrentWorkingDirectory().getChildFile(argument).getFullPathName());
    }
    if (outputFolder == juce::File())
    {
        std::fprintf(stderr, "usage: editor_shots --out DIR [BUNDLE.vst3...]\n");
        return 2;
    }
    if (bundles.isEmpty())
        for (const auto& [name, path] : builtBundles())
            bundles.add(path);
    if (!outputFolder.createDirectory())
    {
        std::fprintf(stderr, "Cannot create %s\n", outputFolder.getFullPathName().toRawUTF8());
        return 1;
    }

    DisplayProbe::prepareProcess();
    juce::ScopedJuceInitialiser_GUI juce;
    return runBesideMessageLoop(
        [&]
        {
            int failures = 0;
            for (const auto& bundle : bundles)
                if (!shootBundle(bundle, outputFolder))
                    ++failures;
            if (DisplayProbe::errorCount() > 0)
                std::printf("%d X errors ignored\n", DisplayProbe::errorCount());
            return failures == 0 ? 0 : 1;
        });
}
