// The whole processor as a host drives it: stereo, 48 kHz, blocks of 512, a guitar-like signal.
// Reports the real-time factor: seconds of audio processed per second of CPU on one core.
#include "GrindvaleConfiguration.h"
#include "IronswayConfiguration.h"
#include "TestSignal.h"
#include "ZelvoksAudioProcessor.h"

#include <benchmark/benchmark.h>

using namespace stompvault;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

const PluginConfiguration& grindvale = grindvaleConfiguration();
const PluginConfiguration& ironsway = ironswayConfiguration();

void runProcessor(benchmark::State& state, const PluginConfiguration* configuration, float gain)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ZelvoksAudioProcessor processor(*configuration);
    processor.parameters.getParameter("pslider0")->setValueNotifyingHost(gain);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    const auto signal = pluckedString(sampleRate, blockSize * 64, 0.5f);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom(c, 0, signal.data() + position, blockSize);
        position = (position + blockSize) % signal.size();
        processor.processBlock(block, midi);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    // The timer measures CPU time of this one thread: audio seconds per CPU second.
    state.counters["realtime_factor"] = benchmark::Counter(
        blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK_CAPTURE(runProcessor, Grindvale_default, &grindvale, 0.5f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runProcessor, Grindvale_full_gain, &grindvale, 1.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runProcessor, Ironsway_default, &ironsway, 0.5f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runProcessor, Ironsway_full_gain, &ironsway, 1.0f)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
