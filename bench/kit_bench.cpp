// Speed of the signal kit's hot-path operations on one oversampled block (512 samples x 12).
// Each benchmark reports time_per_sample: time per processed element (printed with its unit,
// e.g. "2.1ns").

#include "ZKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int blockLength = 6144;

void reportPerSample(benchmark::State& state)
{
    state.counters["time_per_sample"] =
        benchmark::Counter(blockLength, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<float> testSignal(float amplitude)
{
    std::vector<float> v(blockLength);
    for (int i = 0; i < blockLength; ++i)
        v[i] = amplitude * static_cast<float>(std::sin(0.013 * i) + 0.3 * std::sin(0.17 * i));
    return v;
}

// The waveshaper's use: arguments already limited to |x| <= 70.
void BM_Exp(benchmark::State& state)
{
    const std::vector<float> input = testSignal(53.0f);
    std::vector<float> work(blockLength);
    for (auto _ : state)
    {
        ippsCopy_32f(input.data(), work.data(), blockLength);
        ippsExp_32f_I(work.data(), blockLength);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state);
}
BENCHMARK(BM_Exp);

// A whole waveshaper stage in one pass (the clipping curve with its exponent limit of 70).
void BM_ExpRatio(benchmark::State& state)
{
    const std::vector<float> input = testSignal(2.0f);
    std::vector<float> work(blockLength);
    for (auto _ : state)
    {
        ippsCopy_32f(input.data(), work.data(), blockLength);
        ippsExpRatio_32f_I(work.data(), blockLength, 0.5f, 1.7f, 0.25f, -2.1f, 1.5f, -0.1f, 70.0f);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state);
}
BENCHMARK(BM_ExpRatio);

// The same stage as the eleven separate vector calls, for scale.
void BM_WaveshaperVectorOps(benchmark::State& state)
{
    const std::vector<float> input = testSignal(2.0f);
    std::vector<float> samples(blockLength), t1(blockLength), t2(blockLength);
    for (auto _ : state)
    {
        ippsCopy_32f(input.data(), samples.data(), blockLength);
        ippsMulC_32f(samples.data(), 1.7f, t1.data(), blockLength);
        ippsThreshold_GTAbs_32f_I(t1.data(), blockLength, 70.0f);
        ippsExp_32f_I(t1.data(), blockLength);
        ippsMulC_32f_I(0.5f, t1.data(), blockLength);
        ippsAddC_32f_I(0.25f, t1.data(), blockLength);
        ippsMulC_32f(samples.data(), -2.1f, t2.data(), blockLength);
        ippsThreshold_GTAbs_32f_I(t2.data(), blockLength, 70.0f);
        ippsExp_32f_I(t2.data(), blockLength);
        ippsAddC_32f_I(1.5f, t2.data(), blockLength);
        ippsDiv_32f(t2.data(), t1.data(), samples.data(), blockLength);
        ippsAddC_32f_I(-0.1f, samples.data(), blockLength);
        benchmark::DoNotOptimize(samples.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state);
}
BENCHMARK(BM_WaveshaperVectorOps);

// Times one loaded filter out of place from a fixed input, so repeated runs neither decay to
// denormals nor grow.
void runFilter(benchmark::State& state, IppsIIRState64f_32f* iir)
{
    const std::vector<float> input = testSignal(0.5f);
    std::vector<float> output(blockLength);
    for (auto _ : state)
    {
        ippsIIR64f_32f(input.data(), output.data(), blockLength, iir);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state);
}

// A four-section low-pass cascade like the anti-alias filters.
void BM_Biquad4(benchmark::State& state)
{
    // Butterworth-like sections at a low corner, b and a scaled by an arbitrary a0.
    const double taps[24] = {
        0.0002, 0.0004, 0.0002, 1.0, -1.96, 0.961, //
        0.0002, 0.0004, 0.0002, 1.0, -1.90, 0.905, //
        0.0002, 0.0004, 0.0002, 1.0, -1.85, 0.858, //
        0.0002, 0.0004, 0.0002, 1.0, -1.80, 0.812,
    };
    int size = 0;
    ippsIIRGetStateSize64f_BiQuad_32f(4, &size);
    Ipp8u* buffer = ippsMalloc_8u(size);
    IppsIIRState64f_32f* iir = nullptr;
    ippsIIRInit64f_BiQuad_32f(&iir, taps, 4, nullptr, buffer);
    runFilter(state, iir);
    ippsFree(buffer);
}
BENCHMARK(BM_Biquad4);

// An order-5 direct form like the interstage network.
void BM_Direct5(benchmark::State& state)
{
    // (1 - 0.5 z^-1)^5 / (1 - 0.9 z^-1)^5, scaled by 0.1 / 0.1.
    const double b[6] = {1.0, -2.5, 2.5, -1.25, 0.3125, -0.03125};
    const double a[6] = {1.0, -4.5, 8.1, -7.29, 3.2805, -0.59049};
    double taps[12];
    for (int k = 0; k < 6; ++k)
    {
        taps[k] = 0.1 * b[k];
        taps[6 + k] = 0.1 * a[k];
    }
    int size = 0;
    ippsIIRGetStateSize64f_32f(5, &size);
    Ipp8u* buffer = ippsMalloc_8u(size);
    IppsIIRState64f_32f* iir = nullptr;
    ippsIIRInit64f_32f(&iir, taps, 5, nullptr, buffer);
    runFilter(state, iir);
    ippsFree(buffer);
}
BENCHMARK(BM_Direct5);

// Filters as the distortion pedals' oversampled cores run them: four-section cascades, direct forms
// of order 1 and 5 in series, and several such jobs on separate signals in one pass.
struct KitFilter
{
    KitFilter(const std::vector<double>& taps, int n, bool biquad)
    {
        int size = 0;
        if (biquad)
            ippsIIRGetStateSize64f_BiQuad_32f(n, &size);
        else
            ippsIIRGetStateSize64f_32f(n, &size);
        buffer = ippsMalloc_8u(size);
        if (biquad)
            ippsIIRInit64f_BiQuad_32f(&state, taps.data(), n, nullptr, buffer);
        else
            ippsIIRInit64f_32f(&state, taps.data(), n, nullptr, buffer);
    }
    ~KitFilter() { ippsFree(buffer); }
    KitFilter(const KitFilter&) = delete;
    KitFilter& operator=(const KitFilter&) = delete;
    Ipp8u* buffer = nullptr;
    IppsIIRState64f_32f* state = nullptr;
};

const std::vector<double> cascadeTaps = {
    0.0002, 0.0004, 0.0002, 1.0, -1.96, 0.961, //
    0.0002, 0.0004, 0.0002, 1.0, -1.90, 0.905, //
    0.0002, 0.0004, 0.0002, 1.0, -1.85, 0.858, //
    0.0002, 0.0004, 0.0002, 1.0, -1.80, 0.812,
};
const std::vector<double> lowPassTaps = {0.05, 0.05, 1.0, -0.9};
const std::vector<double> direct5Taps = {0.1, -0.25, 0.25, -0.125, 0.03125, -0.003125,
                                         0.1, -0.45, 0.81, -0.729, 0.32805, -0.059049};

// Interstage low-pass and order-5 network in series, in one pass.
void BM_SeriesD1D5(benchmark::State& state)
{
    KitFilter lowPass(lowPassTaps, 1, false), network(direct5Taps, 5, false);
    IppsIIRState64f_32f* states[2] = {lowPass.state, network.state};
    const std::vector<float> input = testSignal(0.5f);
    std::vector<float> output(blockLength);
    for (auto _ : state)
    {
        ippsIIRSeries64f_32f(input.data(), output.data(), blockLength, states, 2);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state);
}
BENCHMARK(BM_SeriesD1D5);

// Up-sampling cascade, interstage series and down-sampling cascade over one block in the pedal
// core's pipelined order: chunk t through the first, chunk t - 1 through the second and chunk t - 2
// through the third in one pass, in place, for chunks of range(0) samples; range(1) selects which
// of the three run (bits 0, 1, 2), to compare the pass with its parts. Time per block sample.
void BM_PipelinedFilters(benchmark::State& state)
{
    const int chunk = static_cast<int>(state.range(0));
    const int which = static_cast<int>(state.range(1));
    KitFilter up(cascadeTaps, 4, true), down(cascadeTaps, 4, true);
    KitFilter lowPass(lowPassTaps, 1, false), network(direct5Taps, 5, false);
    IppsIIRState64f_32f* upStates[1] = {up.state};
    IppsIIRState64f_32f* seriesStates[2] = {lowPass.state, network.state};
    IppsIIRState64f_32f* downStates[1] = {down.state};
    IppsIIRState64f_32f* const* stages[3] = {upStates, seriesStates, downStates};
    const int stageFilters[3] = {1, 2, 1};
    const std::vector<float> input = testSignal(0.5f);
    std::vector<float> x(blockLength);
    const int chunks = (blockLength + chunk - 1) / chunk;
    for (auto _ : state)
    {
        ippsCopy_32f(input.data(), x.data(), blockLength);
        for (int t = 0; t < chunks + 2; ++t)
        {
            IppsIIRSeriesJob64f_32f jobs[3];
            int count = 0;
            for (int j = 0; j < 3; ++j)
            {
                const int c = t - j;
                if (c < 0 || c >= chunks || (which & (1 << j)) == 0)
                    continue;
                float* p = x.data() + c * chunk;
                jobs[count++] = {p, p, std::min(chunk, blockLength - c * chunk), stages[j], stageFilters[j]};
            }
            if (count > 0)
                ippsIIRSeriesBatch64f_32f(jobs, count);
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state);
}
BENCHMARK(BM_PipelinedFilters)
    ->Args({256, 1})
    ->Args({256, 2})
    ->Args({256, 4})
    ->Args({256, 7})
    ->Args({128, 7})
    ->Args({384, 7});

// The phaser's double-sample first-order filter.
void BM_Direct1Double(benchmark::State& state)
{
    const double taps[4] = {0.01, 0.01, 1.0, -0.98};
    int size = 0;
    ippsIIRGetStateSize_64f(1, &size);
    Ipp8u* buffer = ippsMalloc_8u(size);
    IppsIIRState_64f* iir = nullptr;
    ippsIIRInit_64f(&iir, taps, 1, nullptr, buffer);
    const std::vector<double> input(blockLength, 0.25);
    std::vector<double> output(blockLength);
    for (auto _ : state)
    {
        ippsIIR_64f(input.data(), output.data(), blockLength, iir);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    reportPerSample(state);
    ippsFree(buffer);
}
BENCHMARK(BM_Direct1Double);
} // namespace

BENCHMARK_MAIN();
