// Building and dropping a plug-in's view, the way real hosts do it, must never change a parameter:
// through every built bundle, with every parameter away from its default (set through the host, or
// loaded from a saved state), a host creates and releases the view on a thread that is not the
// plug-in's message thread without attaching it (as a DAW asks whether there is an editor while it
// loads a session), or attaches it, serves its run loop for a few timer ticks, removes and releases
// it, or does so ten times in a row (a host rebuilding the view). Afterwards every parameter keeps
// its value, the host heard of no edit or gesture, the saved state is byte-identical to the one
// taken before, and the plug-in keeps no reference to the host's frame. Edits the plug-in sends
// are forwarded to its processor, as a DAW does, so a stray one shows in the saved state too.
#include "BuiltBundles.h"
#include "RawVst3Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

using namespace stompvault;

namespace
{
using namespace Steinberg;
using rawhost::AudioBlock;
using rawhost::Plugin;

// How the parameters got their values before the view is built.
enum class Values
{
    setByHost,      // setParamNormalized on the controller and the same values in a process block
    loadedFromState // a state saved by another instance, loaded into component and controller
};

// What the host does with the view.
enum class ViewUse
{
    createAndReleaseTwice,  // on a thread of the host's own, never attached
    attachServeRemove,      // attached to a window, its run loop served a few timer ticks, removed
    rebuiltTenTimes,        // attach, serve, remove and release, ten times in a row
    attachedWhileReprepared // attached and served while the host's other thread prepares the
                            // processor again at other sample rates (a ThreadSanitizer build checks
                            // that the window's timer reads the rate race-free)
};

struct LifecycleCase
{
    std::string plugin;
    Values values;
    ViewUse use;
};

std::string caseName(const ::testing::TestParamInfo<LifecycleCase>& info)
{
    const char* const values[] = {"SetByHost", "LoadedFromState"};
    const char* const uses[] = {"CreatedAndReleasedTwiceOffThread", "AttachedServedRemoved", "RebuiltTenTimes",
                                "AttachedWhileReprepared"};
    return info.param.plugin + "_" + values[static_cast<int>(info.param.values)] + "_"
        + uses[static_cast<int>(info.param.use)];
}

std::vector<LifecycleCase> allCases()
{
    std::vector<LifecycleCase> cases;
    for (const auto& plugin : builtPlugins())
        for (const auto values : {Values::setByHost, Values::loadedFromState})
            for (const auto use : {ViewUse::createAndReleaseTwice, ViewUse::attachServeRemove, ViewUse::rebuiltTenTimes,
                                   ViewUse::attachedWhileReprepared})
                cases.push_back({plugin, values, use});
    return cases;
}

// A value away from the default for every parameter: switches on, continuous parameters spread
// over 0.1..0.9 but never 0.5, the value a freshly built control shows before its attachment.
std::vector<rawhost::ParameterValue> valuesAwayFromDefault(const Plugin& plugin)
{
    std::vector<rawhost::ParameterValue> values;
    int index = 0;
    for (const auto& info : plugin.parameters())
    {
        const bool isSwitch = info.stepCount == 1;
        values.push_back({info.id, isSwitch ? 1.0 : 0.1 + 0.07 * (index++ % 12)});
    }
    return values;
}

// Sets the values through the controller and, in one process block, through the processor, as a
// host that shows and automates them does.
void setThroughHost(Plugin& plugin, const std::vector<rawhost::ParameterValue>& values)
{
    AudioBlock block(rawhost::usualBlockSize);
    for (const auto& entry : values)
    {
        ASSERT_EQ(plugin.controller()->setParamNormalized(entry.id, entry.value), kResultOk);
        block.inputChanges().add(entry.id, 0, entry.value);
    }
    ASSERT_EQ(plugin.process(block), kResultOk);
}

std::string describe(const std::vector<rawhost::ComponentHandler::Edit>& edits)
{
    std::ostringstream text;
    const char* const kinds[] = {"begin", "perform", "end"};
    for (const auto& edit : edits)
        text << kinds[static_cast<int>(edit.kind)] << " " << edit.id << " " << edit.value << "; ";
    return text.str();
}

// How many references to the host's frame (and run loop) exist now, read with a balanced
// addRef and release.
uint32 frameReferences(Plugin& plugin)
{
    plugin.frame().addRef();
    return plugin.frame().release();
}

class ViewLifecycle : public ::testing::TestWithParam<LifecycleCase>
{
protected:
    std::unique_ptr<Plugin> load() const { return std::make_unique<Plugin>(builtBundles().at(GetParam().plugin)); }

    // A few blocks, as the host's audio thread runs while the view comes and goes; it also passes
    // on any edit the plug-in sent.
    static void runBlocks(Plugin& plugin)
    {
        AudioBlock block(rawhost::usualBlockSize);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(plugin.process(block), kResultOk);
    }

    // One view attached to a window on this thread, its run loop served for a few of the editor's
    // timer ticks, then removed (the window's end) and released.
    static void attachServeRemove(Plugin& plugin)
    {
        auto view = plugin.createView();
        ASSERT_TRUE(view);
        rawhost::EditorWindow window(plugin, view);
        plugin.serveRunLoop(std::chrono::milliseconds(400));
    }
};
} // namespace

TEST_P(ViewLifecycle, ChangesNoParameterAndSendsNoEdit)
{
    const auto& scenario = GetParam();
    if (scenario.use != ViewUse::createAndReleaseTwice && !rawhost::displayAvailable())
        GTEST_SKIP() << "no X display";

    auto plugin = load();
    ASSERT_EQ(plugin->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
    const auto values = valuesAwayFromDefault(*plugin);
    if (scenario.values == Values::setByHost)
    {
        setThroughHost(*plugin, values);
    }
    else
    {
        auto source = load();
        ASSERT_EQ(source->startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
        setThroughHost(*source, values);
        const auto saved = source->componentState();
        ASSERT_EQ(plugin->component()->setState(rawhost::make<rawhost::MemoryStream>(saved)), kResultOk);
        plugin->controller()->setComponentState(rawhost::make<rawhost::MemoryStream>(saved));
    }
    for (const auto& entry : values)
        ASSERT_NEAR(plugin->controller()->getParamNormalized(entry.id), entry.value, 1e-6) << "parameter " << entry.id;
    runBlocks(*plugin);
    const auto componentStateBefore = plugin->componentState();
    plugin->handler().clearRecords();
    plugin->handler().setForwarding(true);
    const auto frameReferencesBefore = frameReferences(*plugin);

    switch (scenario.use)
    {
        case ViewUse::createAndReleaseTwice:
        {
            // The host's own GUI thread, not the plug-in's message thread. The second view lives a
            // while, as the host does other work before it lets it go.
            std::thread host(
                [&]
                {
                    for (int round = 0; round < 2; ++round)
                    {
                        auto view = plugin->createView();
                        ASSERT_TRUE(view) << "round " << round;
                        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
                        ViewRect size;
                        EXPECT_EQ(view->getSize(&size), kResultOk);
                        if (round == 1)
                            std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    }
                });
            host.join();
            // The plug-in's own message thread runs meanwhile: whatever the view posted is delivered.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            break;
        }
        case ViewUse::attachServeRemove: attachServeRemove(*plugin); break;
        case ViewUse::rebuiltTenTimes:
            for (int round = 0; round < 10; ++round)
                attachServeRemove(*plugin);
            break;
        case ViewUse::attachedWhileReprepared:
        {
            auto view = plugin->createView();
            ASSERT_TRUE(view);
            rawhost::EditorWindow window(*plugin, view);
            std::atomic<bool> done{false};
            std::thread host(
                [&]
                {
                    for (const double rate : {44100.0, 96000.0, rawhost::usualSampleRate})
                    {
                        plugin->stopProcessing();
                        EXPECT_EQ(plugin->startProcessing(rate, rawhost::usualBlockSize), kResultOk);
                        std::this_thread::sleep_for(std::chrono::milliseconds(250));
                    }
                    done = true;
                });
            while (!done)
                plugin->serveRunLoop(std::chrono::milliseconds(50));
            host.join();
            break;
        }
    }
    runBlocks(*plugin);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    runBlocks(*plugin);

    EXPECT_TRUE(plugin->handler().edits().empty()) << describe(plugin->handler().edits());
    for (const auto& entry : values)
        EXPECT_NEAR(plugin->controller()->getParamNormalized(entry.id), entry.value, 1e-6) << "parameter " << entry.id;
    EXPECT_EQ(plugin->componentState(), componentStateBefore);
    EXPECT_EQ(frameReferences(*plugin), frameReferencesBefore) << "the plug-in keeps references to the frame";
}

INSTANTIATE_TEST_SUITE_P(Hosts, ViewLifecycle, ::testing::ValuesIn(allCases()), caseName);
