// Each built plug-in's editor as a host shows it: opened through JUCE's VST3 hosting in a real
// top-level window on the X display, read back from the display and driven with real pointer
// events. Needs a 24-bit display (run under xvfb-run -s "-screen 0 1280x1024x24 -noreset").
//
// The tests run on a thread of their own while the main thread runs JUCE's message loop, as a
// DAW's message thread does; work on components is handed to it with onMessageThread.
#include "BuiltBundles.h"
#include "DisplayProbe.h"
#include "HostedEditor.h"
#include "MessageLoop.h"
#include "StandInBrowser.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <unistd.h>

using namespace stompvault;

namespace
{
using namespace editorhost;

constexpr int steadyTimeout = 10000; // ms for a window to finish drawing
constexpr int overlayDelay = 400;    // ms: the overlay opens 100 ms after the click
constexpr int tooltipRest = 1500;    // ms the pointer rests on a knob before its tooltip shows
const juce::Point<int> windowPosition{40, 40};

// Places of every plug-in's board where nothing but the background art shows: the band above the
// panels and the band between them and the pedal.
const juce::Rectangle<int> bareBoard[] = {
    {0, 0, 480, 28},
    {0, 164, 480, 8},
};

bool sameColour(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
        && std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// The share of pixels of `area` that agree in `a` and, offset by `bOffset`, in `b`.
double agreement(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, juce::Point<int> bOffset = {},
                 int tolerance = 2)
{
    int same = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (sameColour(a.getPixelAt(x, y), b.getPixelAt(x + bOffset.x, y + bOffset.y), tolerance))
                ++same;
    return (double) same / (double) (area.getWidth() * area.getHeight());
}

double meanBrightness(const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto colour = image.getPixelAt(x, y);
            sum += colour.getRed() + colour.getGreen() + colour.getBlue();
        }
    return sum / (3.0 * area.getWidth() * area.getHeight());
}

int distinctColours(const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            colours.insert(image.getPixelAt(x, y).getARGB());
    return (int) colours.size();
}

juce::Image paintedArt(const std::string& plugin, const char* fileName)
{
    return juce::ImageFileFormat::loadFrom(
        juce::File(STOMPVAULT_ART_DIR).getChildFile(juce::String(plugin).toLowerCase()).getChildFile(fileName));
}

int openFileDescriptors()
{
    return juce::File("/proc/self/fd").getNumberOfChildFiles(juce::File::findFilesAndDirectories);
}

juce::int64 residentBytes()
{
    juce::int64 pages = 0;
    juce::int64 resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (juce::int64) sysconf(_SC_PAGESIZE);
}

class EditorWindowTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(probe.isOpen()) << "no X display with the XTest extension";
        juce::String error;
        onMessageThread(
            [&] { instance = loadPlugin(builtBundles().at(GetParam()), hostSampleRate, hostBlockSize, error); });
        ASSERT_NE(instance, nullptr) << error;
        if (!instance->hasEditor())
            GTEST_SKIP() << GetParam() << " has no editor";
    }

    void TearDown() override
    {
        onMessageThread(
            [&]
            {
                window.reset();
                instance.reset();
            });
    }

    // Opens the editor window; returns its area on the screen.
    juce::Rectangle<int> open()
    {
        juce::Rectangle<int> area;
        onMessageThread(
            [&]
            {
                window = std::make_unique<EditorWindow>(*instance, windowPosition);
                area = window->editorScreenBounds();
            });
        return area;
    }

    void close()
    {
        onMessageThread([&] { window.reset(); });
    }

    // Every parameter's value as the host sees it.
    std::vector<float> parameterValues()
    {
        std::vector<float> values;
        onMessageThread(
            [&]
            {
                for (auto* parameter : instance->getParameters())
                    values.push_back(parameter->getValue());
            });
        return values;
    }

    // With the info overlay open: switches tooltips on and closes the overlay.
    void switchTooltipsOnAndCloseTheOverlay(juce::Rectangle<int> area)
    {
        probe.click(area.getPosition() + board::tooltipsButton);
        waitMilliseconds(overlayDelay);
        probe.click(area.getPosition() + board::closeButton);
        waitMilliseconds(overlayDelay);
    }

    // Brings the pointer onto the input knob and rests it there until a tooltip would show.
    void restOnTheInputKnob(juce::Rectangle<int> area)
    {
        probe.moveTo(area.getPosition() + board::inputKnob - juce::Point<int>(8, 8));
        waitMilliseconds(100);
        probe.moveTo(area.getPosition() + board::inputKnob);
        waitMilliseconds(tooltipRest);
    }

    // Captures `area` every 50 ms until `wanted` holds for the picture or `timeout` ms have
    // passed; returns the last picture.
    template <typename Predicate>
    juce::Image waitForPicture(juce::Rectangle<int> area, Predicate wanted, int timeout = 3000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeout;
        auto now = probe.capture(area);
        while (!wanted(now) && juce::Time::getMillisecondCounter() < deadline)
        {
            waitMilliseconds(50);
            now = probe.capture(area);
        }
        return now;
    }

    DisplayProbe probe;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<EditorWindow> window;
};
} // namespace

TEST_P(EditorWindowTest, WindowShowsTheBoardTheInfoOverlayAndATooltip)
{
    const auto area = open();
    ASSERT_EQ(area.getWidth(), board::width);
    ASSERT_EQ(area.getHeight(), board::height);
    const auto at = [&area](juce::Point<int> p) { return area.getPosition() + p; };

    const auto closed = probe.captureWhenSteady(area, steadyTimeout);
    ASSERT_TRUE(closed.isValid()) << "the window never finished drawing";
    EXPECT_GT(distinctColours(closed), 200);
    const auto background = paintedArt(GetParam(), "background.png");
    ASSERT_TRUE(background.isValid());
    for (const auto& place : bareBoard)
        EXPECT_GT(agreement(closed, background, place), 0.99) << place.toString();

    // The overlay: its own art where it has no widgets, the board dimmed around it.
    probe.click(at(board::infoButton));
    waitMilliseconds(overlayDelay);
    const auto info = probe.captureWhenSteady(area, steadyTimeout);
    ASSERT_TRUE(info.isValid());
    EXPECT_LT(agreement(info, closed, board::infoOverlay), 0.5);
    const auto infoBackground = paintedArt(GetParam(), "infoBackground.png");
    ASSERT_TRUE(infoBackground.isValid());
    const auto logo = board::infoOverlay.withHeight(90); // the top of the overlay art
    EXPECT_GT(agreement(info, infoBackground, logo, -board::infoOverlay.getPosition()), 0.99);
    const juce::Rectangle<int> aboveOverlay{0, 0, board::width, board::infoOverlay.getY()};
    const double dimming = meanBrightness(info, aboveOverlay) / meanBrightness(closed, aboveOverlay);
    EXPECT_NEAR(dimming, 1.0 - 0x50 / 255.0, 0.05);

    // Tooltips on, overlay closed: the board is back as it opened; a knob then shows its tooltip.
    switchTooltipsOnAndCloseTheOverlay(area);
    probe.moveTo(at(bareBoard[0].getCentre())); // nothing there has a tooltip
    const auto reopened = probe.captureWhenSteady(area, steadyTimeout);
    ASSERT_TRUE(reopened.isValid());
    EXPECT_GT(agreement(reopened, closed, reopened.getBounds(), {}, 0), 0.999);

    restOnTheInputKnob(area);
    const auto tooltip = probe.captureWhenSteady(area, steadyTimeout);
    ASSERT_TRUE(tooltip.isValid());
    const int tooltipPixels = (int) std::lround((1.0 - agreement(tooltip, closed, tooltip.getBounds(), {}, 0))
                                                * board::width * board::height);
    EXPECT_GT(tooltipPixels, 500) << "no tooltip appeared";
}

TEST_P(EditorWindowTest, OpensAndClosesAHundredTimesWhileAudioPlaysWithMovingMeters)
{
    AudioThread audio(*instance);

    // Meters follow the signal: dark in silence, lit while it is loud, dark again after it.
    auto area = open();
    const auto meters = [&area] { return board::inputMeters.getUnion(board::outputMeters) + area.getPosition(); };
    const auto quiet = probe.captureWhenSteady(meters(), steadyTimeout);
    ASSERT_TRUE(quiet.isValid());
    const auto lit = [&quiet](const juce::Image& now) { return agreement(now, quiet, quiet.getBounds(), {}, 0) < 0.9; };
    const auto dark = [&quiet](const juce::Image& now)
    { return agreement(now, quiet, quiet.getBounds(), {}, 0) == 1.0; };
    audio.setAmplitude(0.9f);
    EXPECT_TRUE(lit(waitForPicture(meters(), lit))) << "meters stay dark";
    audio.setAmplitude(0.0f);
    EXPECT_TRUE(dark(waitForPicture(meters(), dark))) << "meters do not fall back in silence";
    close();
    // Counted after the first window: the frameworks keep a hidden window or two for good then.
    const int windowsBefore = probe.countWindows();

    audio.setAmplitude(0.9f);
    int descriptorsAfterWarmUp = 0;
    juce::int64 residentAfterWarmUp = 0;
    constexpr int rounds = 100;
    constexpr int warmUpRounds = 10;
    for (int round = 1; round <= rounds; ++round)
    {
        area = open();
        ASSERT_FALSE(area.isEmpty()) << "round " << round;
        // Close at once, after a timer tick or two, and now and then with the info overlay's
        // delayed opening still pending (closing within 100 ms of the click).
        if (round % 10 == 0)
        {
            waitMilliseconds(150);
            probe.click(area.getPosition() + board::infoButton);
            waitMilliseconds(20);
        }
        else
        {
            waitMilliseconds((round % 4) * 60);
        }
        close();
        if (round == warmUpRounds)
        {
            descriptorsAfterWarmUp = openFileDescriptors();
            residentAfterWarmUp = residentBytes();
        }
    }

    // Still alive and lit after a hundred windows.
    area = open();
    EXPECT_TRUE(lit(waitForPicture(meters(), lit))) << "meters stay dark";
    close();

    EXPECT_EQ(probe.countWindows(), windowsBefore) << "windows left on the display";
    EXPECT_EQ(openFileDescriptors(), descriptorsAfterWarmUp);
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer freed memory waits in its quarantine (and LeakSanitizer checks leaks
    // at exit), so resident memory says nothing there.
    const auto growth = residentBytes() - residentAfterWarmUp;
    EXPECT_LT(growth, 2 * 1024 * 1024) << "resident memory grew by " << growth << " bytes over "
                                       << rounds - warmUpRounds << " windows";
#else
    (void) residentAfterWarmUp;
#endif
    EXPECT_GT(audio.blocksPlayed(), 100);
    EXPECT_TRUE(audio.allOutputFinite());
}

// The pixels where `a` and `b` differ at all, as one bounding rectangle (empty when none do).
juce::Rectangle<int> changedArea(const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> changed;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                changed = changed.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : changed.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    return changed;
}

// The pointer moved from the knob onto the knob's own tooltip box, still over the knob: the box
// takes no mouse events, so the tooltip stays (it used to take the pointer and vanish for good).
TEST_P(EditorWindowTest, TooltipStaysWhenThePointerMovesOntoItsBox)
{
    const auto area = open();
    const auto closed = probe.captureWhenSteady(area, steadyTimeout);
    ASSERT_TRUE(closed.isValid());
    probe.click(area.getPosition() + board::infoButton);
    waitMilliseconds(overlayDelay);
    switchTooltipsOnAndCloseTheOverlay(area);
    restOnTheInputKnob(area);
    const auto shown = probe.captureWhenSteady(area, steadyTimeout);
    ASSERT_TRUE(shown.isValid());
    const auto box = changedArea(closed, shown);
    ASSERT_GT(box.getWidth() * box.getHeight(), 500) << "no tooltip appeared";

    const auto onBoxAndKnob = box.reduced(3).getIntersection(board::inputKnobArea);
    ASSERT_FALSE(onBoxAndKnob.isEmpty()) << "the box " << box.toString() << " does not cover the knob";
    probe.moveTo(area.getPosition() + onBoxAndKnob.getCentre());
    waitMilliseconds(tooltipRest);
    const auto after = probe.captureWhenSteady(area, steadyTimeout);
    ASSERT_TRUE(after.isValid());
    EXPECT_GT(agreement(after, shown, box, {}, 0), 0.99) << "the tooltip vanished under the pointer";
}

// Keys a person presses in the window press no button, wherever the last click landed: image
// buttons take no keyboard focus, so Return and space change no parameter and nothing on screen.
// While the info overlay is open it holds the focus, so Escape closes it, also after a click on
// the dimmed area around it.
TEST_P(EditorWindowTest, KeysPressNoButtonAndEscapeClosesTheOpenOverlay)
{
    struct KeyboardCase
    {
        const char* name;
        std::vector<juce::Point<int>> clicks; // in turn, each given time to settle
        bool overlayOpen;                     // what the clicks leave
    };
    const KeyboardCase cases[] = {
        {"after a click on the input knob", {board::inputKnob}, false},
        {"after a click on the pedal", {board::pedalBody}, false},
        {"after the overlay closed", {board::infoButton, board::closeButton}, false},
        {"with the overlay open", {board::infoButton}, true},
        {"after a click on the dimmed area", {board::infoButton, board::dimmedArea}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StandInBrowser browser; // a key that pressed a web link would show here
        const auto area = open();
        const auto closed = probe.captureWhenSteady(area, steadyTimeout);
        ASSERT_TRUE(closed.isValid());
        for (const auto& point : c.clicks)
        {
            probe.click(area.getPosition() + point);
            waitMilliseconds(overlayDelay);
        }
        const auto values = parameterValues();
        const auto before = probe.captureWhenSteady(area, steadyTimeout);
        ASSERT_TRUE(before.isValid());

        probe.pressKey(DisplayProbe::Key::returnKey);
        probe.pressKey(DisplayProbe::Key::space);
        waitMilliseconds(overlayDelay);
        EXPECT_EQ(parameterValues(), values);
        const auto after = probe.captureWhenSteady(area, steadyTimeout);
        ASSERT_TRUE(after.isValid());
        EXPECT_GT(agreement(after, before, after.getBounds(), {}, 0), 0.999) << "a key changed the window";
        EXPECT_EQ(browser.launches().size(), 0) << "a key opened a web link";

        if (c.overlayOpen)
        {
            probe.pressKey(DisplayProbe::Key::escape);
            waitMilliseconds(overlayDelay);
            const auto escaped = probe.captureWhenSteady(area, steadyTimeout);
            ASSERT_TRUE(escaped.isValid());
            EXPECT_GT(agreement(escaped, closed, escaped.getBounds(), {}, 0), 0.999) << "Escape left the overlay open";
        }
        close();
    }

    // The checks above see what the editor changes: a click on the bypass button flips "pbypass".
    const auto area = open();
    ASSERT_TRUE(probe.captureWhenSteady(area, steadyTimeout).isValid());
    const auto values = parameterValues();
    probe.click(area.getPosition() + board::bypassButton);
    waitMilliseconds(overlayDelay);
    EXPECT_NE(parameterValues(), values);
    close();
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorWindowTest, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& testInfo) { return testInfo.param; });

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    DisplayProbe::prepareProcess();
    juce::ScopedJuceInitialiser_GUI juce;
    return runBesideMessageLoop([] { return RUN_ALL_TESTS(); });
}
