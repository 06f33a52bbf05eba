/*
 * Builds the first pedal's own circuit on the shared distortion pedal. At the base rate there is
 * an order-1 input filter followed by a constant offset, and an order-3 gain filter serves the
 * shared gain pair. At the oversampled rate, two clipping curves are separated by a first-order
 * low-pass, the order-5 band-shaping network and a second offset. The constructor creates the
 * filters unloaded, and they get taps only when the base calls the design hooks.
 */
#include "GrindvaleProcessor.h"

#include "CircuitDesigns.h"
#include "Waveshaper.h"
#include "ZKit.h"

namespace
{
constexpr float inputBias = 0.0174f;
constexpr float interstageBias = 0.039f;
} // namespace

GrindvaleProcessor::GrindvaleProcessor() : DistortionPedal(grindvale::gainFilterOrder)
{
    // Until designFrontEnd or designClippingCore loads taps, these filters are inert and
    // processInPlace leaves samples untouched.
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
    // rate here is the oversampled rate, so these taps change whenever the oversampling factor
    // does, while the input filter's do not.
    const auto lowPass = grindvale::interstageLowPassTaps(rate);
    interstageLowPass->setCoefficients(lowPass.data());
    grindvale::designInterstageFilter(*interstageFilter, rate);
}

void GrindvaleProcessor::processFrontEnd(float* samples, int numSamples)
{
    inputFilter->processInPlace(samples, numSamples);
    // The offset is added after the high-pass, so that filter cannot remove it, and it reaches the
    // gain pair as a constant level.
    ippsAddC_32f_I(inputBias, samples, numSamples);
}

void GrindvaleProcessor::processClippingCore(float* x, float* temp1, float* temp2, int numSamples)
{
    waveshaperStage(x, temp1, temp2, numSamples, -1.699387f, 0.002027f, 0.9748273f, -2.167607f, 0.4777365f,
                    1.780017f);
    interstageLowPass->processInPlace(x, numSamples);
    interstageFilter->processInPlace(x, numSamples);
    // This offset is added after both interstage filters and is not filtered, so it shifts the
    // point on the second curve that the signal is centred on.
    ippsAddC_32f_I(interstageBias, x, numSamples);
    waveshaperStage(x, temp1, temp2, numSamples, -1.305264f, 0.003093f, 0.5009423f, -2.268147f, 0.5585099f,
                    1.778089f);
}
