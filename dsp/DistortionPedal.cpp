#include "DistortionPedal.h"

#include "CircuitDesigns.h"
#include "ZKit.h"

#include <algorithm>

namespace
{
// Truncates a double towards zero when it fits an int; otherwise (out of range, NaN) fallback.
int truncatedOr(double value, int fallback)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return fallback;
    return static_cast<int>(value);
}

// The oversampled block goes through the clipping core in runs of this many samples. Longer runs
// spread the cost of starting and ending each run's filter pass; shorter ones shorten the first and
// last steps of the pipeline, where fewer filters share a pass. The runs one step touches start
// 1.5 KiB apart, so no two of them (up to five) lie a multiple of 4 KiB apart: runs that share
// their low twelve address bits make the processor wait on false dependencies between the loads
// of one and the stores of another.
constexpr int coreRunLength = 384;
} // namespace

// ---- shared block operations ---------------------------------------------------------------------

namespace stompvault
{
int oversamplingFactorFor(double sampleRate, bool highQuality)
{
    const int factor = truncatedOr((highQuality ? 600000.0 : 300000.0) / sampleRate, 1);
    return std::clamp(factor, 1, 12);
}

void applyLevel(float* samples, int numSamples, float level, float& currentLevel, float* ramp)
{
    if (numSamples <= 0)
        return;

    if (level == currentLevel)
    {
        ippsMulC_32f_I(0.65f * potentiometerTaper(level), samples, numSamples);
        return;
    }

    const float start = potentiometerTaper(currentLevel) * 0.65f;
    const float slope =
        (potentiometerTaper(level) - potentiometerTaper(currentLevel)) * 0.65f / static_cast<float>(numSamples);
    ippsVectorRamp_32f(ramp, numSamples, start, slope);
    ippsMul_32f_I(ramp, samples, numSamples);
    currentLevel = level;
}

// ---- the shared pedal ------------------------------------------------------------------------------

DistortionPedal::DistortionPedal(int gainFilterOrder)
{
    for (auto& filter : gainFilters)
        makeIIRFilter(filter, gainFilterOrder, false);
    for (auto& filter : toneFilters)
        makeIIRFilter(filter, toneStackOrder, false);
    makeIIRFilter(postFilter, postFilterOrder, false);
    makeIIRFilter(upsamplingFilter, antiAliasSections, true);
    makeIIRFilter(downsamplingFilter, antiAliasSections, true);
    cabinet = std::make_unique<CabinetFilter>();
}

DistortionPedal::~DistortionPedal() = default;

int DistortionPedal::getOversamplingFactor(double sampleRate, bool highQuality)
{
    return oversamplingFactorFor(sampleRate, highQuality);
}

void DistortionPedal::configureFilters(float Gain, float Bass, float Middle, float Treble, double sampleRate,
                                       int factor, bool full)
{
    const double rate = static_cast<double>(factor) * sampleRate;

    if (full)
    {
        designFrontEnd(sampleRate);
        for (auto& filter : gainFilters)
            designGainStage(*filter, sampleRate, Gain);
        for (auto& filter : toneFilters)
            designToneStack(*filter, sampleRate, Bass, Middle, Treble);
        designPostFilter(*postFilter, sampleRate);
    }

    designClippingCore(rate);
    designAntiAliasFilter(*upsamplingFilter, rate, factor);
    designAntiAliasFilter(*downsamplingFilter, rate, 1);

    if (full)
    {
        // Both filters of each pair hold the same design: start from filter 0.
        resetFade(gainFade);
        resetFade(toneFade);
    }
    else
    {
        // The base-rate pairs were not redesigned: the live filter still holds the design for
        // currentSliders, so it stays live; a running fade is dropped and restarts on the next
        // changed block.
        cancelFade(gainFade);
        cancelFade(toneFade);
    }

    fades.crossfadeLength = crossfadeLengthFor(sampleRate);
    fades.crossfadeStep = 1.0f / static_cast<float>(fades.crossfadeLength);
}

void DistortionPedal::prepareAudio(double sampleRate, int blockSize, bool highQuality, const bool* buttons,
                                   const float* sliders, float** scratch)
{
    oversamplingFactor = getOversamplingFactor(sampleRate, highQuality);
    configureFilters(sliders[gainKnob], sliders[bassKnob], sliders[middleKnob], sliders[trebleKnob], sampleRate,
                     oversamplingFactor, true);
    std::copy(sliders, sliders + numKnobs, fades.currentSliders);

    designCabinetHighPass(*cabinet, sampleRate);
    designCabinetLowPass(*cabinet, sampleRate, 0.5f);

    upsamplePhase = 0;
    downsamplePhase = 0;

    // Half a second of silence through the whole chain (biases included), so every filter starts
    // from the state the circuit settles to at rest. No fade starts: currentSliders == sliders.
    const int count = warmUpBlockCount(sampleRate, blockSize);
    for (int i = 0; i < count; ++i)
    {
        ippsZero_32f(scratch[0], blockSize);
        processAudio(scratch[0], sampleRate, blockSize, highQuality, buttons, sliders, scratch);
    }
}

void DistortionPedal::processAudio(float* samples, double sampleRate, int numSamples, bool highQuality,
                                   const bool* buttons, const float* sliders, float** scratch)
{
    const int n = numSamples;
    if (n <= 0 || samples == nullptr)
        return;

    const int factor = getOversamplingFactor(sampleRate, highQuality);
    if (factor != oversamplingFactor)
    {
        oversamplingFactor = factor;
        configureFilters(sliders[gainKnob], sliders[bassKnob], sliders[middleKnob], sliders[trebleKnob], sampleRate,
                         factor, false);
    }

    ippsThreshold_GTAbs_32f_I(samples, n, pedalInputHeadroom);
    processFrontEnd(samples, n);

    const CrossfadeScratch work{scratch[1], scratch[2], scratch[3]};
    auto designGain = [this](ZIIRFilter& filter, double rate, const float* knobs)
    { designGainStage(filter, rate, knobs[gainKnob]); };
    auto designTone = [](ZIIRFilter& filter, double rate, const float* knobs)
    { designToneStack(filter, rate, knobs[bassKnob], knobs[middleKnob], knobs[trebleKnob]); };

    crossfadeFilterPair(samples, n, gainFilters, gainFade, {gainKnob, 1}, designGain, sampleRate, sliders, fades, work);
    runOversampledCore(samples, n, factor, scratch);
    crossfadeFilterPair(samples, n, toneFilters, toneFade, {bassKnob, 3}, designTone, sampleRate, sliders, fades, work);

    applyLevel(samples, n, sliders[levelKnob], fades.currentSliders[levelKnob], scratch[3]);
    postFilter->processInPlace(samples, n);

    if (buttons[cabSimSwitch])
    {
        cabinet->highPass->processInPlace(samples, n);
        cabinet->lowPass->processInPlace(samples, n);
    }
}

int DistortionPedal::clippingStages() const
{
    return std::clamp(getClippingStageCount(), 1, maxClippingStages);
}

void DistortionPedal::runOversampledCore(float* samples, int numSamples, int factor, float** scratch)
{
    float* oversampled = scratch[1];
    const int m = factor * numSamples;
    int length = 0;
    // Zero-stuffing: oversampled[factor x i] = samples[i], the samples between them 0; the
    // up-sampling filter's gain of factor makes up for the zeros. Every block is a whole number of
    // factor-sample groups, so both phases stay 0.
    ippsSampleUp_32f(samples, numSamples, oversampled, &length, factor, &upsamplePhase);

    // The filters in signal order: up-sampling filter, network 0 .. S - 2, down-sampling filter.
    const int stages = clippingStages();
    ZIIRFilter* filters[FilterSeries::maxFilters];
    filters[0] = upsamplingFilter.get();
    coreFilters[0].assign(filters, 1);
    for (int k = 1; k < stages; ++k)
        coreFilters[k].assign(filters, getNetworkFilters(k - 1, filters));
    filters[0] = downsamplingFilter.get();
    coreFilters[stages].assign(filters, 1);

    // Runs of coreRunLength samples, pipelined: in step t, run t - k goes through the filters in
    // front of stage k (all these filter runs in one pass, so that their recursions overlap) and
    // then through stage k itself. Run r thus meets filters and stages in signal order, and each
    // filter sees its runs in order.
    const int runs = (m + coreRunLength - 1) / coreRunLength;
    for (int t = 0; t < runs + stages; ++t)
    {
        FilterRun filterRuns[maxClippingStages + 1];
        int count = 0;
        for (int k = 0; k <= stages; ++k)
            if (t - k >= 0 && t - k < runs)
            {
                const int start = (t - k) * coreRunLength;
                filterRuns[count++] = {&coreFilters[k], oversampled + start, std::min(coreRunLength, m - start)};
            }
        processFilterRuns(filterRuns, count);

        for (int k = 0; k < stages; ++k)
            if (t - k >= 0 && t - k < runs)
            {
                const int start = (t - k) * coreRunLength;
                processClippingStage(k, oversampled + start, std::min(coreRunLength, m - start));
            }
    }

    // Down-sampling: every factor-th sample of the filtered block.
    ippsSampleDown_32f(oversampled, m, samples, &length, factor, &downsamplePhase);
}
} // namespace stompvault
