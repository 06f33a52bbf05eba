#include "GrindvaleProcessor.h"

#include "CircuitDesigns.h"
#include "GrindvaleDesigns.h"
#include "Waveshaper.h"
#include "ZKit.h"

using namespace stompvault;

namespace
{
constexpr float inputBias = 0.0174f;
constexpr float interstageBias = 0.039f;

// Floors of the two stages' output swing (see holdAtStageFloor). With input up to +24 dBFS the
// first stage goes down to about -25 at most and the second, which drives the output, to about
// -2.2, at any knob setting and sample rate. The first floor only keeps the second stage's input
// in range; the second bounds what the pedal can put out.
constexpr float stage1Floor = -256.0f;
constexpr float stage2Floor = -4.0f;
} // namespace

GrindvaleProcessor::GrindvaleProcessor() : DistortionPedal(grindvale::gainFilterOrder)
{
    makeIIRFilter(inputFilter, grindvale::inputFilterOrder, false);
    makeIIRFilter(interstageLowPass, grindvale::interstageLowPassOrder, false);
    makeIIRFilter(interstageFilter, grindvale::interstageFilterOrder, false);
}

GrindvaleProcessor::~GrindvaleProcessor() = default;

void GrindvaleProcessor::designFrontEnd(double sampleRate)
{
    const auto taps = grindvale::inputFilterTaps(sampleRate);
    inputFilter->setCoefficients(taps.data());
}

void GrindvaleProcessor::designGainStage(ZIIRFilter& filter, double sampleRate, float Gain)
{
    grindvale::designGainFilter(filter, sampleRate, Gain);
}

void GrindvaleProcessor::designClippingCore(double rate)
{
    const auto lowPass = grindvale::interstageLowPassTaps(rate);
    interstageLowPass->setCoefficients(lowPass.data());
    grindvale::designInterstageFilter(*interstageFilter, rate);
}

void GrindvaleProcessor::processFrontEnd(float* samples, int numSamples)
{
    inputFilter->processInPlace(samples, numSamples);
    ippsAddC_32f_I(inputBias, samples, numSamples);
}

// The clipping core: first clipper; interstage low-pass and band-shaping network; bias and second
// clipper.
void GrindvaleProcessor::processClippingStage(int stage, float* x, int numSamples)
{
    if (stage == 0)
    {
        waveshaperStage(x, numSamples, -1.699387f, 0.002027f, 0.9748273f, -2.167607f, 0.4777365f, 1.780017f);
        holdAtStageFloor(x, numSamples, stage1Floor);
        return;
    }
    ippsAddC_32f_I(interstageBias, x, numSamples);
    waveshaperStage(x, numSamples, -1.305264f, 0.003093f, 0.5009423f, -2.268147f, 0.5585099f, 1.778089f);
    holdAtStageFloor(x, numSamples, stage2Floor);
}

int GrindvaleProcessor::getNetworkFilters(int, ZIIRFilter** filters)
{
    filters[0] = interstageLowPass.get();
    filters[1] = interstageFilter.get();
    return 2;
}
