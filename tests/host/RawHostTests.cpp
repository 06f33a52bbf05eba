// The raw VST3 host on every built bundle: loading as two connected objects, parameters, values set
// through the controller, the processor's input changes and forwarded edits, state saved and loaded
// into a second instance, audio, streams that refuse, and views created on another thread or
// attached to an X window whose run loop the test serves, also two windows on one run loop.
#include "BuiltBundles.h"
#include "RawVst3Host.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <thread>

using namespace stompvault;

namespace
{
using namespace Steinberg;
using rawhost::AudioBlock;
using rawhost::Bytes;
using rawhost::Plugin;

// Generous: the plug-in's own threads may be slow under the sanitizers on a busy machine.
constexpr auto patience = std::chrono::seconds(20);

// Serves the plug-in's run loop until `done` holds or patience runs out; tells whether it held.
template <class Condition>
bool serveUntil(Plugin& plugin, Condition done)
{
    return plugin.serveRunLoopUntil(done, patience);
}

std::size_t distinctColours(const std::vector<std::uint32_t>& pixels)
{
    return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
}

// How a value reaches the plug-in.
enum class Route
{
    controller,    // IEditController::setParamNormalized, as a host's generic editor does
    blockChange,   // the input parameter changes of a process block, as automation does
    forwardedEdit, // a performEdit the host received and forwards to the processor
};

struct ValueCase
{
    const char* title;
    Vst::ParamValue value;
    Route route;
};

// Parameters every plug-in has, each set one way.
const ValueCase valueCases[] = {
    {"Input Level", 0.2, Route::controller},
    {"Output Level", 0.8, Route::blockChange},
    {"Pedal Bypass", 1.0, Route::forwardedEdit},
};

// A stream whose every read fails, as a broken file or a host's failing reader does.
class RefusingStream : public rawhost::MemoryStream
{
public:
    using MemoryStream::MemoryStream;

    tresult PLUGIN_API read(void*, int32, int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = 0;
        return kResultFalse;
    }
};

class RawHostTest : public ::testing::TestWithParam<std::string>
{
protected:
    std::unique_ptr<Plugin> load() const { return std::make_unique<Plugin>(builtBundles().at(GetParam())); }

    static void runBlocks(Plugin& plugin, AudioBlock& block, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(plugin.process(block), kResultOk);
    }
};
} // namespace

TEST_P(RawHostTest, LoadsAsTwoObjectsWithUniqueParametersAtTheirDefaults)
{
    auto plugin = load();
    EXPECT_FALSE(rawhost::queryInterface<Vst::IEditController>(plugin->component()));

    const auto parameters = plugin->parameters();
    ASSERT_FALSE(parameters.empty());
    EXPECT_EQ((int32) parameters.size(), plugin->controller()->getParameterCount());
    std::set<Vst::ParamID> ids;
    int bypassFlags = 0;
    for (const auto& info : parameters)
    {
        const auto title = rawhost::toUtf8(info.title);
        EXPECT_FALSE(title.empty());
        EXPECT_TRUE(ids.insert(info.id).second) << title;
        EXPECT_GE(info.defaultNormalizedValue, 0.0) << title;
        EXPECT_LE(info.defaultNormalizedValue, 1.0) << title;
        EXPECT_DOUBLE_EQ(plugin->controller()->getParamNormalized(info.id), info.defaultNormalizedValue) << title;
        bypassFlags += (info.flags & Vst::ParameterInfo::kIsBypass) != 0;
    }
    EXPECT_EQ(bypassFlags, 1);
    for (const auto& entry : valueCases)
        EXPECT_NO_THROW(plugin->parameterId(entry.title));
}

TEST_P(RawHostTest, ValuesSetEveryWayAreSavedAndLoadIntoASecondInstance)
{
    auto first = load();
    ASSERT_EQ(first->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
    AudioBlock block(rawhost::usualBlockSize);
    first->handler().setForwarding(true);
    for (const auto& entry : valueCases)
    {
        const auto id = first->parameterId(entry.title);
        switch (entry.route)
        {
            case Route::controller:
                ASSERT_EQ(first->controller()->setParamNormalized(id, entry.value), kResultOk);
                break;
            case Route::blockChange: block.inputChanges().add(id, 0, entry.value); break;
            case Route::forwardedEdit: first->handler().performEdit(id, entry.value); break;
        }
    }
    runBlocks(*first, block, 4);
    EXPECT_TRUE(first->handler().takeForwarded().empty());

    const auto state = first->componentState();

    auto second = load();
    ASSERT_EQ(second->component()->setState(rawhost::make<rawhost::MemoryStream>(state)), kResultOk);
    // The framework's controller answers kNotImplemented here, though it takes the values: as hosts
    // do, the answer is not checked.
    second->handler().clearRecords();
    {
        const rawhost::ComponentHandler::StateCall hostLock(second->handler());
        second->controller()->setComponentState(rawhost::make<rawhost::MemoryStream>(state));
    }
    // The host is told to read the values again, after its call.
    EXPECT_TRUE(serveUntil(*second, [&] { return second->handler().toldValuesChanged(); }));
    EXPECT_FALSE(second->handler().restartedInsideStateCall());
    for (const auto& entry : valueCases)
        EXPECT_NEAR(second->controller()->getParamNormalized(second->parameterId(entry.title)), entry.value, 1e-6)
            << entry.title;
    EXPECT_EQ(second->componentState(), state);
}

TEST_P(RawHostTest, StateStreamThatRefusesEveryReadChangesNothing)
{
    auto plugin = load();
    const auto id = plugin->parameterId(valueCases[0].title);
    ASSERT_EQ(plugin->controller()->setParamNormalized(id, valueCases[0].value), kResultOk);
    const auto before = plugin->componentState();

    const auto refusing = rawhost::make<RefusingStream>(before);
    EXPECT_NE(plugin->component()->setState(refusing), kResultOk);
    EXPECT_EQ(plugin->componentState(), before);
    EXPECT_NEAR(plugin->controller()->getParamNormalized(id), valueCases[0].value, 1e-6);
}

TEST_P(RawHostTest, PluckedStringGivesFiniteAudibleStereoOutput)
{
    auto plugin = load();
    ASSERT_EQ(plugin->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
    const int blocks = 40;
    const auto input = pluckedString(rawhost::usualSampleRate, blocks * rawhost::usualBlockSize, 0.5f);
    AudioBlock block(rawhost::usualBlockSize);
    float peak[rawhost::stereoChannels] = {};
    int bad = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int channel = 0; channel < rawhost::stereoChannels; ++channel)
            std::copy_n(input.begin() + b * rawhost::usualBlockSize, rawhost::usualBlockSize, block.input(channel));
        ASSERT_EQ(plugin->process(block), kResultOk);
        for (int channel = 0; channel < rawhost::stereoChannels; ++channel)
            for (int i = 0; i < rawhost::usualBlockSize; ++i)
            {
                const float x = block.output(channel)[i];
                bad += !std::isfinite(x);
                peak[channel] = std::max(peak[channel], std::abs(x));
            }
    }
    EXPECT_EQ(bad, 0);
    for (float channelPeak : peak)
        EXPECT_GT(channelPeak, 0.01f);
}

TEST_P(RawHostTest, ViewMadeOnAnotherThreadIsReleasedWithoutAttaching)
{
    auto plugin = load();
    // As a host asks whether there is an editor while it loads a session: twice, on its own thread.
    std::thread host(
        [&]
        {
            for (int round = 0; round < 2; ++round)
            {
                auto view = plugin->createView();
                ASSERT_TRUE(view);
                EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
                ViewRect size;
                ASSERT_EQ(view->getSize(&size), kResultOk);
                EXPECT_GT(size.getWidth(), 0);
                EXPECT_GT(size.getHeight(), 0);
            }
        });
    host.join();
    // The plug-in keeps working on its own threads and can still make a view.
    plugin->serveRunLoop(std::chrono::milliseconds(200));
    EXPECT_TRUE(plugin->createView());
}

TEST_P(RawHostTest, AttachedViewLivesInTheWindowAndTheHostServesItsRunLoop)
{
    if (!rawhost::displayAvailable())
        GTEST_SKIP() << "no X display";
    auto plugin = load();

    // Twice, as a host that closes and opens the window again.
    for (int round = 0; round < 2; ++round)
    {
        auto view = plugin->createView();
        ASSERT_TRUE(view);
        ViewRect viewSize;
        ASSERT_EQ(view->getSize(&viewSize), kResultOk);
        {
            rawhost::EditorWindow window(*plugin, view);
            EXPECT_GT(plugin->frame().eventHandlerCount(), 0u) << "round " << round;
            EXPECT_GT(window.childWindowCount(), 0) << "round " << round;
            EXPECT_EQ(window.size().getWidth(), viewSize.getWidth());
            EXPECT_EQ(window.size().getHeight(), viewSize.getHeight());
            // The plug-in paints only when the host serves its run loop: then the window shows its
            // picture, not one flat colour.
            EXPECT_TRUE(serveUntil(*plugin, [&] { return distinctColours(window.pixels()) > 16; }))
                << "round " << round;
            plugin->serveRunLoop(std::chrono::milliseconds(300));
        }
        EXPECT_EQ(plugin->frame().eventHandlerCount(), 0u) << "round " << round;
        EXPECT_EQ(plugin->frame().timerCount(), 0u) << "round " << round;
        // Every reference the plug-in took to the frame (its run loop) is given back: the host's is
        // the only one left.
        EXPECT_EQ(plugin->frame().referenceCount(), 1u) << "round " << round;
    }
}

// A preset loaded as a DAW loads one: the component's state, then the controller's, each call under
// a lock of the host's own that its restartComponent takes too, with the plug-in's window closed
// and open (then the host's thread is the plug-in's message thread). A restart from inside either
// call would hang that host for good; the host must still be told, afterwards.
TEST_P(RawHostTest, PresetLoadTellsTheHostOnlyAfterItsCalls)
{
    auto source = load();
    for (const auto& entry : valueCases)
        ASSERT_EQ(source->controller()->setParamNormalized(source->parameterId(entry.title), entry.value), kResultOk);
    const auto preset = source->componentState();

    for (const bool windowOpen : {false, true})
    {
        if (windowOpen && !rawhost::displayAvailable())
            GTEST_SKIP() << "no X display";
        SCOPED_TRACE(windowOpen ? "window open" : "window closed");
        auto plugin = load();
        std::unique_ptr<rawhost::EditorWindow> window;
        if (windowOpen)
        {
            window = std::make_unique<rawhost::EditorWindow>(*plugin, plugin->createView());
            plugin->serveRunLoop(std::chrono::milliseconds(100));
        }
        plugin->handler().clearRecords();
        {
            const rawhost::ComponentHandler::StateCall hostLock(plugin->handler());
            ASSERT_EQ(plugin->component()->setState(rawhost::make<rawhost::MemoryStream>(preset)), kResultOk);
        }
        {
            const rawhost::ComponentHandler::StateCall hostLock(plugin->handler());
            plugin->controller()->setComponentState(rawhost::make<rawhost::MemoryStream>(preset));
        }
        for (const auto& entry : valueCases)
            EXPECT_NEAR(plugin->controller()->getParamNormalized(plugin->parameterId(entry.title)), entry.value, 1e-6)
                << entry.title;
        EXPECT_FALSE(plugin->handler().restartedInsideStateCall());
        EXPECT_TRUE(serveUntil(*plugin, [&] { return plugin->handler().toldValuesChanged(); }));
        EXPECT_TRUE(plugin->handler().edits().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, RawHostTest, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& info) { return info.param; });

// Two windows of one plug-in open at once (two instances, as on two tracks), on a host that gives
// all its windows one run loop object; the host closes one of them.
enum class Closed
{
    firstOpened,
    lastOpened
};

struct SharedRunLoopCase
{
    std::string plugin;
    Closed closed;
};

std::vector<SharedRunLoopCase> sharedRunLoopCases()
{
    std::vector<SharedRunLoopCase> cases;
    for (const auto& plugin : builtPlugins())
        for (const auto closed : {Closed::firstOpened, Closed::lastOpened})
            cases.push_back({plugin, closed});
    return cases;
}

void PrintTo(const SharedRunLoopCase& scenario, std::ostream* out)
{
    *out << scenario.plugin
         << (scenario.closed == Closed::firstOpened ? ", first opened closed" : ", last opened closed");
}

class SharedRunLoopTest : public ::testing::TestWithParam<SharedRunLoopCase>
{
};

TEST_P(SharedRunLoopTest, WindowLeftOpenKeepsWorkingWhenTheOtherCloses)
{
    if (!rawhost::displayAvailable())
        GTEST_SKIP() << "no X display";
    const auto bundle = builtBundles().at(GetParam().plugin);
    Plugin first(bundle), second(bundle);
    second.frame().useRunLoopOf(first.frame());
    Plugin& runLoop = first; // serving it serves both windows
    auto firstWindow = std::make_unique<rawhost::EditorWindow>(first, first.createView());
    auto secondWindow = std::make_unique<rawhost::EditorWindow>(second, second.createView());
    ASSERT_TRUE(serveUntil(runLoop, [&] { return distinctColours(secondWindow->pixels()) > 16; }));

    const bool keepSecond = GetParam().closed == Closed::firstOpened;
    (keepSecond ? firstWindow : secondWindow).reset();
    auto& kept = keepSecond ? secondWindow : firstWindow;
    Plugin& keptPlugin = keepSecond ? second : first;
    runLoop.serveRunLoop(std::chrono::milliseconds(300));

    // The host moves a knob of the plug-in whose window is still open: the window shows it.
    const auto before = kept->pixels();
    ASSERT_EQ(keptPlugin.controller()->setParamNormalized(keptPlugin.parameterId("Input Level"), 0.95), kResultOk);
    EXPECT_TRUE(serveUntil(runLoop, [&] { return kept->pixels() != before; }))
        << "the window left open no longer repaints";

    kept.reset();
    EXPECT_EQ(first.frame().eventHandlerCount(), 0u);
    EXPECT_EQ(first.frame().timerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bundles, SharedRunLoopTest, ::testing::ValuesIn(sharedRunLoopCases()),
                         [](const auto& info)
                         {
                             return info.param.plugin
                                 + (info.param.closed == Closed::firstOpened ? "_FirstOpenedClosed"
                                                                             : "_LastOpenedClosed");
                         });

// The memory stream itself, on its own: seeking in every mode, reading past the end and writing
// past it.
TEST(RawHostMemoryStream, SeeksReadsAndWritesLikeAFile)
{
    struct SeekCase
    {
        int64 position;
        int32 mode;
        tresult result;
        int64 cursor; // where the stream stands afterwards
    };
    const SeekCase cases[] = {
        {2, IBStream::kIBSeekSet, kResultOk, 2},
        {1, IBStream::kIBSeekCur, kResultOk, 3},
        {-1, IBStream::kIBSeekEnd, kResultOk, 3},
        {3, IBStream::kIBSeekEnd, kResultOk, 7},
        {-1, IBStream::kIBSeekSet, kResultFalse, 7},
        {-8, IBStream::kIBSeekCur, kResultFalse, 7},
        {INT32_MAX, IBStream::kIBSeekCur, kResultFalse, 7},
        {0, 7, kInvalidArgument, 7},
    };
    auto stream = rawhost::make<rawhost::MemoryStream>(Bytes{1, 2, 3, 4});
    for (const auto& entry : cases)
    {
        int64 reported = -1;
        EXPECT_EQ(stream->seek(entry.position, entry.mode, &reported), entry.result)
            << entry.position << " mode " << entry.mode;
        int64 told = -1;
        ASSERT_EQ(stream->tell(&told), kResultOk);
        EXPECT_EQ(told, entry.cursor) << entry.position << " mode " << entry.mode;
        if (entry.result == kResultOk)
        {
            EXPECT_EQ(reported, entry.cursor);
        }
    }

    // Reading past the end gives nothing; writing there fills the gap with zeros.
    std::uint8_t buffer[4] = {9, 9, 9, 9};
    int32 count = -1;
    EXPECT_EQ(stream->read(buffer, 4, &count), kResultOk);
    EXPECT_EQ(count, 0);
    std::uint8_t five = 5;
    EXPECT_EQ(stream->write(&five, 1, &count), kResultOk);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(stream->bytes(), (Bytes{1, 2, 3, 4, 0, 0, 0, 5}));

    ASSERT_EQ(stream->seek(2, IBStream::kIBSeekSet), kResultOk);
    EXPECT_EQ(stream->read(buffer, 4, &count), kResultOk);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{3, 4, 0, 0}));
}
