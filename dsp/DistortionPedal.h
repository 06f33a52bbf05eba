// What both distortion pedals share: the prepare steps with their warm-up, the oversampling around
// the clipping core, the crossfaded gain and tone-stack pairs, the level stage, the output shelf and
// the cabinet. A pedal adds its own circuit through a few hooks:
//   - designFrontEnd / processFrontEnd: the base-rate filters (and bias) ahead of the gain pair;
//   - designGainStage: its gain filter, for both filters of the pair and for every crossfade;
//   - designClippingCore and the clipping-core hooks: the oversampled clipping stages and the filter
//     networks between them, between the up- and down-sampler.
#pragma once

#include "CabinetFilter.h"
#include "Crossfade.h"
#include "GVISPedal.h"
#include "PedalProcessor.h"
#include "ZIIRFilter.h"

#include <memory>

// ---- shared block operations ---------------------------------------------------------------------

namespace stompvault
{
// (highQuality ? 600000 : 300000) / sampleRate, truncated and clamped to 1..12; a quotient outside
// the int range (sample rate 0, NaN) gives 1.
int oversamplingFactorFor(double sampleRate, bool highQuality);

// Output level: 0.65 x potentiometerTaper(level). When level differs from currentLevel the block
// ramps linearly from the old gain (one step short of the new one, which the next block applies in
// full) and currentLevel takes the new value. ramp holds numSamples floats.
void applyLevel(float* samples, int numSamples, float level, float& currentLevel, float* ramp);

// ---- the shared pedal ------------------------------------------------------------------------------

class DistortionPedal : public PedalProcessor, public GVISPedal
{
public:
    ~DistortionPedal() override;

    int getNumSliders() override { return numKnobs; }
    int getNumButtons() override { return numSwitches; }
    int getOversamplingFactor(double sampleRate, bool highQuality) override;

    // scratch[0] holds blockSize floats (the warm-up's silent input).
    void prepareAudio(double sampleRate, int blockSize, bool highQuality, const bool* buttons, const float* sliders,
                      float** scratch) override;

    // In place, the input held first at pedalInputHeadroom. numSamples may not exceed the block size
    // the scratch buffers were sized for: scratch[1..3] hold at least 12 x numSamples floats.
    void processAudio(float* samples, double sampleRate, int numSamples, bool highQuality, const bool* buttons,
                      const float* sliders, float** scratch) override;

    // Read-only views of the running state, for tests and diagnostics.
    int getDesignedOversamplingFactor() const { return oversamplingFactor; }
    int getCrossfadeLength() const { return fades.crossfadeLength; }
    float getCrossfadeStep() const { return fades.crossfadeStep; }
    const CrossfadeState& getGainFade() const { return gainFade; }
    const CrossfadeState& getToneFade() const { return toneFade; }
    const float* getCurrentSliders() const { return fades.currentSliders; }
    const float* getPendingSliders() const { return fades.pendingSliders; }
    // The clipping core's filter series as the last block looked them up, in signal order: the
    // up-sampling filter, network 0 .. S - 2, the down-sampling filter (S + 1 in all).
    int getCoreSeriesCount() const { return clippingStages() + 1; }
    const FilterSeries& getCoreSeries(int index) const { return coreFilters[index]; }

    // Knob indices.
    static constexpr int gainKnob = 0, bassKnob = 1, middleKnob = 2, trebleKnob = 3, levelKnob = 4;
    static constexpr int cabSimSwitch = 0;

    // The scratch buffers a distortion pedal borrows, each factor x the prepared block size floats:
    // entry 0 the warm-up's silent input, entries 1..3 the oversampled block and the crossfades'
    // work (twelvefold oversampling at most, with room to spare).
    static constexpr int numScratchBuffers = 4;
    static constexpr int scratchSizeFactors[numScratchBuffers] = {4, 48, 48, 48};

protected:
    // Builds the shared filters; the gain pair as direct-form filters of gainFilterOrder. Nothing is
    // loaded until prepareAudio.
    explicit DistortionPedal(int gainFilterOrder);

    // Designs the filters for a sample rate and oversampling factor. full: every filter but the
    // cabinet's, both filters of each pair alike. Not full (the factor changed while processing):
    // only the oversampled filters; the base-rate filters keep their designs and history, and a
    // running fade is abandoned with the live filter kept. Either way crossfadeLength is set.
    void configureFilters(float Gain, float Bass, float Middle, float Treble, double sampleRate, int factor, bool full);

    // ---- what each circuit adds ----
    virtual void designFrontEnd(double sampleRate) = 0;
    virtual void designGainStage(ZIIRFilter& filter, double sampleRate, float Gain) = 0;
    virtual void designClippingCore(double rate) = 0;
    virtual void processFrontEnd(float* samples, int numSamples) = 0;

    // The clipping core, between the up- and the down-sampler, alternates memoryless clipping
    // stages and filter networks: stage 0, network 0, stage 1, ..., network S - 2, stage S - 1,
    // S = getClippingStageCount() (1 .. maxClippingStages). Every sample passes them in that order;
    // the base chooses the runs of samples and overlaps the networks of neighbouring runs, so a
    // stage keeps no state and a network's only state is its filters' histories.
    static constexpr int maxClippingStages = 4;
    virtual int getClippingStageCount() const = 0;
    // Stage `stage` in place on numSamples samples at the oversampled rate.
    virtual void processClippingStage(int stage, float* samples, int numSamples) = 0;
    // Network `network`'s filters in signal order into filters (room for FilterSeries::maxFilters);
    // returns how many. Any layout gives the same result, but only the layouts the kit has a fused
    // loop for (its list of fused job combinations: the two pedals' networks beside the 4-section
    // anti-alias cascades) overlap their recursions; a new network layout needs an entry there to
    // keep the speed.
    virtual int getNetworkFilters(int network, ZIIRFilter** filters) = 0;

    std::unique_ptr<CabinetFilter> cabinet;
    FilterPair gainFilters;
    FilterPair toneFilters;
    std::unique_ptr<ZIIRFilter> postFilter;
    std::unique_ptr<ZIIRFilter> upsamplingFilter;
    std::unique_ptr<ZIIRFilter> downsamplingFilter;

    int oversamplingFactor = 1;
    SharedFadeState fades; // crossfadeLength and step, currentSliders, pendingSliders
    CrossfadeState gainFade;
    CrossfadeState toneFade;
    int upsamplePhase = 0;
    int downsamplePhase = 0;

private:
    // getClippingStageCount() held to 1 .. maxClippingStages.
    int clippingStages() const;
    void runOversampledCore(float* samples, int numSamples, int factor, float** scratch);

    // Up-sampling filter, the circuit's networks, down-sampling filter: looked up for each block.
    FilterSeries coreFilters[maxClippingStages + 1];
};
} // namespace stompvault
