// A saved project reopened the way a rack host reopens it, many times over with varied timing,
// through every built bundle: the host restores the component's state on its own thread, hands the
// controller the same stream already read to its end (or nothing, or an empty stream to
// setComponentState), and reads every value back through getParamNormalized, while its audio
// thread keeps processing, forwards every edit the plug-in sends into the next block and may
// automate other parameters, and its idle loop serves the plug-in's run loop. A restore must hold:
// the host reads the restored values, is told to read them again, receives no edit, and the
// plug-in saves exactly what it loaded.
//
// STOMPVAULT_RELOAD_ROUNDS sets the rounds per case (default: a quick run for CI).
#include "BuiltBundles.h"
#include "RawVst3Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

using namespace stompvault;

namespace
{
using namespace Steinberg;
using rawhost::AudioBlock;
using rawhost::Plugin;

constexpr int defaultRounds = 60;

int roundsPerCase()
{
    const char* text = std::getenv("STOMPVAULT_RELOAD_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : defaultRounds;
}

// What the host does with the controller once the component's state is restored.
enum class ControllerHabit
{
    exhaustedStream,     // setState with the stream the component just read to its end
    nothing,             // no call at all
    emptyComponentState, // setComponentState with an empty stream (the road that already held)
};

struct ReloadCase
{
    const char* name;
    ControllerHabit habit;
    bool automateLevels; // the audio thread automates both levels in every block meanwhile
};

const ReloadCase reloadCases[] = {
    {"ExhaustedControllerStream", ControllerHabit::exhaustedStream, false},
    {"ExhaustedControllerStreamLevelsAutomated", ControllerHabit::exhaustedStream, true},
    {"NoControllerCallLevelsAutomated", ControllerHabit::nothing, true},
    {"EmptyComponentStateLevelsAutomated", ControllerHabit::emptyComponentState, true},
};

void PrintTo(const ReloadCase& reload, std::ostream* out)
{
    *out << reload.name;
}

const char* const automatedTitles[] = {"Input Level", "Output Level"};

// The host's audio thread: runs blocks back to back (each with the edits the plug-in sent since the
// last one) until stopped, with both levels moving in every block when asked.
class AudioThread
{
public:
    AudioThread(Plugin& plugin, std::vector<Vst::ParamID> automated)
            : worker([this, &plugin, automated] { run(plugin, automated); })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (worker.joinable())
            worker.join();
    }

    bool allBlocksProcessed() const { return !failed; }

private:
    void run(Plugin& plugin, const std::vector<Vst::ParamID>& automated)
    {
        AudioBlock block(rawhost::usualBlockSize);
        for (int count = 0; running; ++count)
        {
            for (std::size_t i = 0; i < automated.size(); ++i)
                block.inputChanges().add(automated[i], 0, 0.1 + 0.05 * ((count + (int) i * 7) % 17));
            if (plugin.process(block) != kResultOk)
                failed = true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    std::atomic<bool> running{true};
    std::atomic<bool> failed{false};
    std::thread worker;
};

// A value away from every default for each parameter: a float on a grid of 1/64 steps (exact in
// single and double precision, so it is saved and read back as the same text), a switch flipped.
std::map<Vst::ParamID, Vst::ParamValue> sessionValues(const std::vector<Vst::ParameterInfo>& parameters,
                                                      std::mt19937& random)
{
    std::map<Vst::ParamID, Vst::ParamValue> values;
    for (const auto& info : parameters)
    {
        if (info.stepCount == 1)
            values[info.id] = info.defaultNormalizedValue < 0.5 ? 1.0 : 0.0;
        else
        {
            int step = 32;
            while (step == 32)
                step = std::uniform_int_distribution<int>(3, 61)(random);
            values[info.id] = step / 64.0;
        }
    }
    return values;
}

class ReloadTest : public ::testing::TestWithParam<std::tuple<std::string, ReloadCase>>
{
};
} // namespace

TEST_P(ReloadTest, RestoredValuesHoldWhileAudioRuns)
{
    const auto bundle = builtBundles().at(std::get<0>(GetParam()));
    const auto& reload = std::get<1>(GetParam());
    const int rounds = roundsPerCase();

    // The session as saved: one instance that the host set up and saved, round after round.
    Plugin saver(bundle);
    const auto parameters = saver.parameters();
    std::vector<Vst::ParamID> automated;
    if (reload.automateLevels)
        for (const char* title : automatedTitles)
            automated.push_back(saver.parameterId(title));
    auto isAutomated = [&](Vst::ParamID id)
    { return std::find(automated.begin(), automated.end(), id) != automated.end(); };

    std::mt19937 random(20261214);
    std::map<std::string, int> failures; // what went wrong, and in how many rounds
    std::string firstFailure;
    int failedRounds = 0;

    for (int round = 0; round < rounds; ++round)
    {
        const auto values = sessionValues(parameters, random);
        for (const auto& [id, value] : values)
            ASSERT_EQ(saver.controller()->setParamNormalized(id, value), kResultOk);
        const auto saved = saver.componentState();

        // The project reopened: a new instance, processing, its edits forwarded to the processor.
        Plugin plugin(bundle);
        ASSERT_EQ(plugin.startProcessing(rawhost::usualSampleRate, rawhost::usualBlockSize), kResultOk);
        plugin.handler().setForwarding(true);
        plugin.handler().clearRecords();
        std::set<std::string> wrong;
        {
            AudioThread audio(plugin, automated);
            plugin.serveRunLoop(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 8)(random)));

            auto stream = rawhost::make<rawhost::MemoryStream>(saved);
            {
                const rawhost::ComponentHandler::StateCall hostLock(plugin.handler());
                if (plugin.component()->setState(stream) != kResultOk)
                    wrong.insert("component refused the state");
                switch (reload.habit)
                {
                    case ControllerHabit::exhaustedStream: plugin.controller()->setState(stream); break;
                    case ControllerHabit::nothing: break;
                    case ControllerHabit::emptyComponentState:
                        plugin.controller()->setComponentState(rawhost::make<rawhost::MemoryStream>());
                        break;
                }
            }
            for (const auto& [id, value] : values)
                if (!isAutomated(id) && plugin.controller()->getParamNormalized(id) != value)
                    wrong.insert("host read a value other than the restored one");

            plugin.serveRunLoop(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 30)(random)));
            audio.stop();
            if (!audio.allBlocksProcessed())
                wrong.insert("a block was refused");
        }

        // The automated levels back where the session had them, so that the whole state must be
        // the one loaded, byte for byte.
        AudioBlock block(rawhost::usualBlockSize);
        for (const auto id : automated)
            block.inputChanges().add(id, 0, values.at(id));
        ASSERT_EQ(plugin.process(block), kResultOk);
        if (plugin.componentState() != saved)
            wrong.insert("the plug-in saves something other than what it loaded");

        if (!plugin.handler().edits().empty())
            wrong.insert("the plug-in sent an edit or a gesture");
        // Told after the host's state calls, never from inside one (a host that holds a lock there
        // would hang); the plug-in tells it from its message thread, which may still be on its way.
        if (!plugin.serveRunLoopUntil([&] { return plugin.handler().toldValuesChanged(); }, std::chrono::seconds(20)))
            wrong.insert("the host was not told to read the values again");
        if (plugin.handler().restartedInsideStateCall())
            wrong.insert("the host was told from inside its own state call");

        if (!wrong.empty())
        {
            ++failedRounds;
            for (const auto& what : wrong)
                ++failures[what];
            if (firstFailure.empty())
                firstFailure = "round " + std::to_string(round) + ": " + *wrong.begin();
        }
    }

    std::ostringstream summary;
    for (const auto& [what, count] : failures)
        summary << "\n  " << what << ": " << count << " of " << rounds << " rounds";
    EXPECT_EQ(failedRounds, 0) << summary.str() << "\n  first: " << firstFailure;
}

INSTANTIATE_TEST_SUITE_P(Bundles, ReloadTest,
                         ::testing::Combine(::testing::ValuesIn(builtPlugins()), ::testing::ValuesIn(reloadCases)),
                         [](const auto& info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param).name; });
