// The phaser's pedal model: gate functions per block, the stage loop, dry mix and output filter.
#include "LyrastelProcessor.h"

#include "LyrastelDesigns.h"
#include "LyrastelScratch.h"
#include "ZKit.h"

using namespace stompvault;

namespace
{
using lyrastel::dryBuffer;
using lyrastel::gateBuffer;
using lyrastel::gBuffer;
using lyrastel::hBuffer;
using lyrastel::warmUpBuffer;

// One gate function over the block as float vector steps, every constant a float:
// x = Vg q, limit, exp, + r, x Vg, x p, limit, exp, x -k, (+ s).
void gateFunction(const lyrastel::GateFunction& f, const float* vg, float* out, int n)
{
    using lyrastel::gateClamp;
    ippsMulC_32f(vg, static_cast<float>(f.inner), out, n);
    ippsThreshold_GTAbs_32f_I(out, n, gateClamp);
    ippsExp_32f_I(out, n);
    ippsAddC_32f_I(static_cast<float>(f.offset), out, n);
    ippsMul_32f_I(vg, out, n);
    ippsMulC_32f_I(static_cast<float>(f.outer), out, n);
    ippsThreshold_GTAbs_32f_I(out, n, gateClamp);
    ippsExp_32f_I(out, n);
    ippsMulC_32f_I(static_cast<float>(-f.scale), out, n);
    if (f.shift != 0.0)
        ippsAddC_32f_I(static_cast<float>(f.shift), out, n);
}
} // namespace

LyrastelProcessor::LyrastelProcessor()
{
    stompvault::makeIIRFilter(outputFilter, 1, false);
}

LyrastelProcessor::~LyrastelProcessor() = default;

void LyrastelProcessor::designOutputFilter(ZIIRFilter& filter, double sampleRate)
{
    const auto taps = lyrastel::outputFilterTaps(sampleRate);
    filter.setCoefficients(taps.data());
}

void LyrastelProcessor::computeGateFunctions(int numSamples, float** scratch)
{
    gateFunction(lyrastel::gateG, scratch[gateBuffer], scratch[gBuffer], numSamples);
    gateFunction(lyrastel::gateH, scratch[gateBuffer], scratch[hBuffer], numSamples);
}

void LyrastelProcessor::prepareAudio(double sampleRate, int blockSize, bool highQuality, const bool* buttons,
                                     const float* sliders, float** scratch)
{
    for (int j = 0; j < lyrastel::numStages; ++j)
    {
        stages.previousInput[j] = 0.0;
        stages.previousVds[j] = 0.0;
        stages.stageOutput[j] = 0.0;
        stages.jfetResistance[j] = lyrastel::preparedResistance;
    }
    designOutputFilter(*outputFilter, sampleRate);

    // Silence at the gate voltage the modulator left in buffer 1 settles the stages.
    const int count = stompvault::warmUpBlockCount(sampleRate, blockSize);
    for (int k = 0; k < count; ++k)
    {
        ippsZero_32f(scratch[warmUpBuffer], blockSize);
        processAudio(scratch[warmUpBuffer], sampleRate, blockSize, highQuality, buttons, sliders, scratch);
    }
}

void LyrastelProcessor::processAudio(float* samples, double sampleRate, int numSamples, bool, const bool*, const float*,
                                     float** scratch)
{
    if (numSamples < 1 || samples == nullptr || !stompvault::isUsableSampleRate(sampleRate))
        return;

    ippsThreshold_GTAbs_32f_I(samples, numSamples, pedalInputHeadroom);
    ippsCopy_32f(samples, scratch[dryBuffer], numSamples);
    computeGateFunctions(numSamples, scratch);
    // One channel in both lanes of the stage loop.
    lyrastel::runStages(stages, stages, samples, samples, scratch[gateBuffer], scratch[gBuffer], scratch[hBuffer],
                        numSamples, sampleRate);
    ippsAdd_32f_I(scratch[dryBuffer], samples, numSamples);
    outputFilter->processInPlace(samples, numSamples);
}

// Two channels share the gate functions (one gate voltage drives both) and run through the stage
// loop side by side; each keeps its own dry copy in buffer 4 and its own state and output filter.
bool LyrastelProcessor::processChannels(PedalProcessor* const* channelPedals, float* const* channels, int numChannels,
                                        double sampleRate, int numSamples, bool, const bool*, const float*,
                                        float** scratch)
{
    if (numChannels != 2)
        return false;
    auto* left = dynamic_cast<LyrastelProcessor*>(channelPedals[0]);
    auto* right = dynamic_cast<LyrastelProcessor*>(channelPedals[1]);
    if (left == nullptr || right == nullptr || left == right)
        return false;
    if (numSamples < 1 || channels[0] == nullptr || channels[1] == nullptr
        || !stompvault::isUsableSampleRate(sampleRate))
        return true;

    float* dry[2] = {scratch[dryBuffer], scratch[dryBuffer] + numSamples};
    for (int c = 0; c < 2; ++c)
    {
        ippsThreshold_GTAbs_32f_I(channels[c], numSamples, pedalInputHeadroom);
        ippsCopy_32f(channels[c], dry[c], numSamples);
    }
    computeGateFunctions(numSamples, scratch);
    lyrastel::runStages(left->stages, right->stages, channels[0], channels[1], scratch[gateBuffer], scratch[gBuffer],
                        scratch[hBuffer], numSamples, sampleRate);
    for (int c = 0; c < 2; ++c)
        ippsAdd_32f_I(dry[c], channels[c], numSamples);
    left->outputFilter->processInPlace(channels[0], numSamples);
    right->outputFilter->processInPlace(channels[1], numSamples);
    return true;
}
