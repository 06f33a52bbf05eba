// The Ironsway pedal as the shell runs it: two pedal objects (left and right), 48 kHz, blocks of
// 512, the shell's scratch buffers, a guitar-like signal. Reports the real-time factor: seconds of
// stereo audio processed per second of CPU on one core.
#include "IronswayProcessor.h"
#include "PedalHarness.h"
#include "TestSignal.h"
#include "ZKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void runPedals(benchmark::State& state, float gain, bool cabinet)
{
    PedalScratch buffers(blockSize);
    float** scratch = buffers.pointers;

    const float knobs[DistortionPedal::numKnobs] = {gain, 0.5f, 0.5f, 0.5f, 0.5f};
    const bool buttons[DistortionPedal::numSwitches] = {cabinet};
    IronswayProcessor pedals[2];
    for (auto& pedal : pedals)
        pedal.prepareAudio(sampleRate, blockSize, true, buttons, knobs, scratch);

    // The shell's input level at its default: 1.5 x 0.5.
    const auto signal = pluckedString(sampleRate, blockSize * 64, 0.75f);
    std::vector<float> channels[2] = {std::vector<float>(blockSize), std::vector<float>(blockSize)};
    size_t position = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
        {
            std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(position), blockSize, channels[c].begin());
            pedals[c].processAudio(channels[c].data(), sampleRate, blockSize, true, buttons, knobs, scratch);
        }
        position = (position + blockSize) % signal.size();
        benchmark::DoNotOptimize(channels[0].data());
        benchmark::DoNotOptimize(channels[1].data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK_CAPTURE(runPedals, default_knobs, 0.5f, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runPedals, full_gain, 1.0f, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(runPedals, full_gain_cabsim, 1.0f, true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
