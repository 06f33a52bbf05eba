/*
 * Fills in the shared distortion pedal's hooks with Ironsway's circuit. The constructor makes the
 * five filters this pedal owns at the orders the design functions expect. The design hooks load
 * taps computed in IronswayDesigns: the two input filters at the host rate, the three network
 * filters at the rate passed to designClippingCore. The process hooks run the two input filters,
 * then the clipping stage selected by number, and getNetworkFilters hands out the filters that
 * follow the first two stages.
 */
#include "IronswayProcessor.h"

#include "IronswayDesigns.h"
#include "Waveshaper.h"
#include "ZKit.h"

#include <array>
#include <cstddef>

using namespace stompvault;

namespace
{

// The floor is applied after the curve, so it bounds the curve's output and the next stage's
// input.
void clip(const ironsway::ClippingCurve& curve, float* samples, int numSamples)
{
    waveshaperStage(samples, numSamples, curve.a1, curve.a2, curve.a3, curve.a4, curve.a5, curve.a6);
    holdAtStageFloor(samples, numSamples, curve.floor);
}

// The array's size must match the order the filter was made with in the constructor.
template <std::size_t Size>
void load(ZIIRFilter& filter, const std::array<double, Size>& taps)
{
    filter.setCoefficients(taps.data());
}

} // namespace

// The gain filters are not created here; the base class is given only their order.
IronswayProcessor::IronswayProcessor() : DistortionPedal(ironsway::gainFilterOrder)
{
    makeIIRFilter(inputFilter, ironsway::inputFilterOrder, false);
    makeIIRFilter(inputFilter2, ironsway::inputFilter2Order, false);
    makeIIRFilter(interstageFilterA, ironsway::interstageFilterAOrder, false);
    makeIIRFilter(interstageLowPass, ironsway::interstageLowPassOrder, false);
    makeIIRFilter(interstageFilterB, ironsway::interstageFilterBOrder, false);
}

IronswayProcessor::~IronswayProcessor() = default;

void IronswayProcessor::designFrontEnd(double sampleRate)
{
    load(*inputFilter, ironsway::inputFilterTaps(sampleRate));
    load(*inputFilter2, ironsway::inputFilter2Taps(sampleRate));
}

void IronswayProcessor::designGainStage(ZIIRFilter& filter, double sampleRate, float Gain)
{
    ironsway::designGainFilter(filter, sampleRate, Gain);
}

// All three network filters are reloaded together at the oversampled rate.
void IronswayProcessor::designClippingCore(double rate)
{
    ironsway::designInterstageFilterA(*interstageFilterA, rate);
    load(*interstageLowPass, ironsway::interstageLowPassTaps(rate));
    ironsway::designInterstageFilterB(*interstageFilterB, rate);
}

void IronswayProcessor::processFrontEnd(float* samples, int numSamples)
{
    // No bias here: the first clipping stage works about 0.
    inputFilter->processInPlace(samples, numSamples);
    inputFilter2->processInPlace(samples, numSamples);
}

// The clipping core: stage 1; network A and the inverting low-pass; stage 2; network B; the bias
// and stage 3.
void IronswayProcessor::processClippingStage(int stage, float* samples, int numSamples)
{
    // Stages run 0 to 2; any number other than 0 or 1 takes the third stage.
    switch (stage)
    {
        case 0: clip(ironsway::clippingStage1, samples, numSamples); break;
        case 1: clip(ironsway::clippingStage2, samples, numSamples); break;
        default:
            // Added in place, so stage 3's curve works about 0.066 rather than 0.
            ippsAddC_32f_I(ironsway::clippingStage3Bias, samples, numSamples);
            clip(ironsway::clippingStage3, samples, numSamples);
            break;
    }
}

// filters needs room for two pointers; network 0 gives A and then the low-pass in processing
// order, and any other network gives B alone.
int IronswayProcessor::getNetworkFilters(int network, ZIIRFilter** filters)
{
    if (network == 0)
    {
        filters[0] = interstageFilterA.get();
        filters[1] = interstageLowPass.get();
        return 2;
    }
    filters[0] = interstageFilterB.get();
    return 1;
}
