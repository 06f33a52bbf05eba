// The distortion pedals as the shell runs them: one pedal object per channel, stereo, 48 kHz,
// blocks of 512, denormals flushed. "realtime" is seconds of audio processed per second of CPU on
// one core. The stage benchmarks split one channel's block into the stages of the chain.
#include "CabinetFilter.h"
#include "CircuitDesigns.h"
#include "GrindvaleDesigns.h"
#include "DistortionPedal.h"
#include "GrindvaleProcessor.h"
#include "IronswayProcessor.h"
#include "PedalHarness.h"
#include "Waveshaper.h"
#include "ZKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>
#include <xmmintrin.h>
#include <pmmintrin.h>

using namespace stompvault;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int factor = 12;
constexpr int oversampled = factor * blockSize;

void flushDenormals()
{
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
}

struct Buffers
{
    Buffers()
    {
        for (int c = 0; c < 2; ++c)
            channel[c] = ippsMalloc_32f(blockSize);
    }
    ~Buffers()
    {
        for (float* p : channel)
            ippsFree(p);
    }
    PedalScratch pedalScratch{blockSize};
    float** scratch = pedalScratch.pointers;
    float* channel[2];
};

// A guitar-like test signal: a decaying pluck repeated every half second, one second per channel,
// generated once and then cycled through block by block.
struct Source
{
    explicit Source(int channel) : samples(48000)
    {
        const double phase = channel * 0.25;
        for (int i = 0; i < 48000; ++i)
        {
            const double time = double(i % 24000) / sampleRate;
            samples[i] = static_cast<float>(0.4 * std::exp(-6.0 * time)
                                            * (std::sin(2 * 3.14159265358979 * 110.0 * time + phase)
                                               + 0.5 * std::sin(2 * 3.14159265358979 * 330.0 * time)));
        }
    }
    void fill(float* out, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            out[i] = samples[next];
            next = next + 1 == samples.size() ? 0 : next + 1;
        }
    }
    std::vector<float> samples;
    size_t next = 0;
};

template <typename Pedal>
void stereoPedal(benchmark::State& state)
{
    flushDenormals();
    const float gain = static_cast<float>(state.range(0)) / 100.0f;
    float sliders[DistortionPedal::numKnobs] = {gain, 0.5f, 0.5f, 0.5f, 0.5f};
    bool buttons[DistortionPedal::numSwitches] = {state.range(1) != 0};
    // Bass automated: a new value every 100 ms, so that the tone pairs fade back to back and each
    // fade starts by bringing its new filter up to date.
    const bool bassMoves = state.range(2) != 0;
    const long blocksPerMove = static_cast<long>(sampleRate * 0.1) / blockSize;
    long block = 0;
    Buffers buffers;
    std::unique_ptr<PedalProcessor> pedals[2] = {std::make_unique<Pedal>(), std::make_unique<Pedal>()};
    for (auto& pedal : pedals)
        pedal->prepareAudio(sampleRate, blockSize, true, buttons, sliders, buffers.scratch);

    Source sources[2] = {Source(0), Source(1)};
    for (auto _ : state)
    {
        // The copy of the next input block is part of the timing; it costs well under 1 %.
        for (int c = 0; c < 2; ++c)
            sources[c].fill(buffers.channel[c], blockSize);
        if (bassMoves && block++ % blocksPerMove == 0)
            sliders[DistortionPedal::bassKnob] = sliders[DistortionPedal::bassKnob] == 0.5f ? 0.8f : 0.5f;
        for (int c = 0; c < 2; ++c)
            pedals[c]->processAudio(buffers.channel[c], sampleRate, blockSize, true, buttons, sliders, buffers.scratch);
        benchmark::DoNotOptimize(buffers.channel[0][0]);
    }
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * blockSize / sampleRate, benchmark::Counter::kIsRate);
}

// ---- one channel's block, stage by stage -----------------------------------------------------------

struct StageRig
{
    StageRig()
    {
        for (auto* f : {&up, &down})
            makeIIRFilter(*f, antiAliasSections, true);
        makeIIRFilter(lowPass, grindvale::interstageLowPassOrder, false);
        makeIIRFilter(network, grindvale::interstageFilterOrder, false);
        makeIIRFilter(tone, toneStackOrder, false);
        makeIIRFilter(gain, grindvale::gainFilterOrder, false);
        const double rate = factor * sampleRate;
        designAntiAliasFilter(*up, rate, factor);
        designAntiAliasFilter(*down, rate, 1);
        const auto lp = grindvale::interstageLowPassTaps(rate);
        lowPass->setCoefficients(lp.data());
        grindvale::designInterstageFilter(*network, rate);
        designToneStack(*tone, sampleRate, 0.5f, 0.5f, 0.5f);
        grindvale::designGainFilter(*gain, sampleRate, 0.5f);
        designCabinetHighPass(cabinet, sampleRate);
        designCabinetLowPass(cabinet, sampleRate, 0.5f);
        Source(0).fill(buffers.channel[0], blockSize);
        for (int i = 0; i < oversampled; ++i)
            buffers.scratch[1][i] = 0.3f * std::sin(0.01 * i);
    }
    Buffers buffers;
    std::unique_ptr<ZIIRFilter> up, down, lowPass, network, tone, gain;
    CabinetFilter cabinet;
    int phase = 0;
};

void stageUpsample(benchmark::State& state)
{
    flushDenormals();
    StageRig rig;
    for (auto _ : state)
    {
        int length = 0;
        ippsSampleUp_32f(rig.buffers.channel[0], blockSize, rig.buffers.scratch[1], &length, factor, &rig.phase);
        rig.up->processInPlace(rig.buffers.scratch[1], oversampled);
    }
}

void stageWaveshaper(benchmark::State& state)
{
    flushDenormals();
    StageRig rig;
    float* x = rig.buffers.scratch[1];
    for (auto _ : state)
    {
        waveshaperStage(x, oversampled, -1.699387f, 0.002027f, 0.9748273f, -2.167607f, 0.4777365f, 1.780017f);
        benchmark::ClobberMemory();
    }
}

void stageInterstage(benchmark::State& state)
{
    flushDenormals();
    StageRig rig;
    for (auto _ : state)
    {
        rig.lowPass->processInPlace(rig.buffers.scratch[1], oversampled);
        rig.network->processInPlace(rig.buffers.scratch[1], oversampled);
    }
}

// The four oversampled filters as the pedal core runs them: in runs of 384 samples, the up-sampler
// on run t, the low-pass and network on run t - 1 and the down-sampler on run t - 2 in one pass
// (the clipping stages between them left out). Compare with the three stages above.
void stageCoreFilters(benchmark::State& state)
{
    flushDenormals();
    StageRig rig;
    ZIIRFilter* up[1] = {rig.up.get()};
    ZIIRFilter* interstage[2] = {rig.lowPass.get(), rig.network.get()};
    ZIIRFilter* down[1] = {rig.down.get()};
    FilterSeries series[3];
    series[0].assign(up, 1);
    series[1].assign(interstage, 2);
    series[2].assign(down, 1);
    constexpr int run = 384;
    constexpr int runs = (oversampled + run - 1) / run;
    float* x = rig.buffers.scratch[1];
    for (auto _ : state)
    {
        for (int t = 0; t < runs + 2; ++t)
        {
            FilterRun batch[3];
            int count = 0;
            for (int k = 0; k < 3; ++k)
                if (t - k >= 0 && t - k < runs)
                    batch[count++] = {&series[k], x + (t - k) * run, std::min(run, oversampled - (t - k) * run)};
            processFilterRuns(batch, count);
        }
        benchmark::ClobberMemory();
    }
}

void stageDownsample(benchmark::State& state)
{
    flushDenormals();
    StageRig rig;
    for (auto _ : state)
    {
        int length = 0;
        rig.down->processInPlace(rig.buffers.scratch[1], oversampled);
        ippsSampleDown_32f(rig.buffers.scratch[1], oversampled, rig.buffers.channel[1], &length, factor, &rig.phase);
    }
}

void stageBaseRate(benchmark::State& state)
{
    // Input, gain, tone, level, post and cabinet filters at 48 kHz (no fade running).
    flushDenormals();
    StageRig rig;
    float level = 0.5f;
    float* x = rig.buffers.channel[0];
    for (auto _ : state)
    {
        rig.gain->processInPlace(x, blockSize);
        rig.tone->processInPlace(x, blockSize);
        applyLevel(x, blockSize, 0.5f, level, rig.buffers.scratch[3]);
        rig.cabinet.highPass->processInPlace(x, blockSize);
        rig.cabinet.lowPass->processInPlace(x, blockSize);
        benchmark::ClobberMemory();
    }
}

// The settings both pedals run at, as arguments: Gain in percent, CabSim, Bass automated.
void pedalSettings(benchmark::internal::Benchmark* run)
{
    for (const auto& arguments :
         {std::vector<std::int64_t>{50, 0, 0}, {100, 0, 0}, {50, 1, 0}, {100, 1, 0}, {50, 0, 1}})
        run->Args(arguments);
    run->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK_TEMPLATE(stereoPedal, GrindvaleProcessor)->Apply(pedalSettings);
BENCHMARK_TEMPLATE(stereoPedal, IronswayProcessor)->Apply(pedalSettings);
BENCHMARK(stageUpsample)->Unit(benchmark::kMicrosecond);
BENCHMARK(stageWaveshaper)->Unit(benchmark::kMicrosecond);
BENCHMARK(stageInterstage)->Unit(benchmark::kMicrosecond);
BENCHMARK(stageDownsample)->Unit(benchmark::kMicrosecond);
BENCHMARK(stageCoreFilters)->Unit(benchmark::kMicrosecond);
BENCHMARK(stageBaseRate)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
