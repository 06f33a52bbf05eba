// The whole processor as a host drives it: stereo, 48 kHz, blocks of 512, a guitar-like signal.
// Reports the real-time factor: seconds of audio processed per second of CPU on one core.
#include "GrindvaleConfiguration.h"
#include "IronswayConfiguration.h"
#include "LyrastelConfiguration.h"
#include "LyrastelDesigns.h"
#include "PreparedProcessor.h"
#include "TestSignal.h"

#include <benchmark/benchmark.h>

using namespace stompvault;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Knob settings from pslider0 on; the rest stay at their defaults.
struct Knobs
{
    std::vector<float> values;
};

const Knobs gainHalf{{0.5f}};
const Knobs gainFull{{1.0f}};
constexpr float other = lyrastel::presetOtherKnobs;
const Knobs slowPhase{{lyrastel::presetSpeed(0), other, other, other}};
const Knobs mediumPhase{{lyrastel::presetSpeed(1), other, other, other}};
const Knobs fastPhase{{lyrastel::presetSpeed(2), other, other, other}};
const Knobs mediumFullDepth{{lyrastel::presetSpeed(1), other, 1.0f, other}};

// configuration: the plug-in's, as its entry point builds it.
void runProcessor(benchmark::State& state, const PluginConfiguration& (*configuration)(), const Knobs* knobs)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = makePreparedProcessor(configuration(), knobs->values, sampleRate, blockSize);

    const auto signal = pluckedString(sampleRate, blockSize * 64, 0.5f);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom(c, 0, signal.data() + position, blockSize);
        position = (position + blockSize) % signal.size();
        processor->processBlock(block, midi);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    // The timer measures CPU time of this one thread: audio seconds per CPU second.
    state.counters["realtime_factor"] =
        benchmark::Counter(blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK_CAPTURE(runProcessor, Grindvale_default, grindvaleConfiguration, &gainHalf)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runProcessor, Grindvale_full_gain, grindvaleConfiguration, &gainFull)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runProcessor, Ironsway_default, ironswayConfiguration, &gainHalf)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runProcessor, Ironsway_full_gain, ironswayConfiguration, &gainFull)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runProcessor, Lyrastel_slow, lyrastelConfiguration, &slowPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runProcessor, Lyrastel_medium, lyrastelConfiguration, &mediumPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runProcessor, Lyrastel_fast, lyrastelConfiguration, &fastPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runProcessor, Lyrastel_medium_full_depth, lyrastelConfiguration, &mediumFullDepth)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
