// The phaser's modulator: rate law and glide, triangle, bias and smoothing.
#include "LyrastelLFO.h"

#include "LyrastelDesigns.h"
#include "LyrastelScratch.h"
#include "ZIIRFilter64.h"

#include <cmath>

using namespace stompvault;

// The editor's timer reads the rate while the audio thread writes it: one whole value, no lock.
static_assert(std::atomic<double>::is_always_lock_free, "the rate read-out must not take a lock");

LyrastelLFO::LyrastelLFO() : rampFilter(std::make_unique<ZIIRFilter64_IPP>(1))
{
    stompvault::makeIIRFilter(smoothFilter, 1, false);
}

LyrastelLFO::~LyrastelLFO()
{
    ippsFree(increments);
    increments = nullptr;
    smoothFilter.reset();
    rampFilter.reset();
}

void LyrastelLFO::designRampFilter(ZIIRFilter& filter, double sampleRate, double ramp, const double* delayLine)
{
    const auto taps = lyrastel::rampFilterTaps(sampleRate, ramp);
    filter.init(taps.data(), delayLine);
}

void LyrastelLFO::prepareModulator(double sampleRate, int blockSize, bool, const bool*, const float* sliders,
                                   bool bypassed, float** scratch)
{
    // Without a usable rate the increment would be infinite and the phase NaN for good.
    if (!stompvault::isUsableSampleRate(sampleRate))
        return;

    phase = 0.0;

    ippsFree(increments);
    increments = ippsMalloc_64f(blockSize);
    // A failed allocation leaves no capacity, so the first block tries again.
    capacity = increments != nullptr ? blockSize : 0;

    const float ramp = sliders[lyrastel::rampKnob];
    designRampFilter(*rampFilter, sampleRate, static_cast<double>(ramp), nullptr);

    const auto smoothing = lyrastel::smoothingFilterTaps(sampleRate);
    smoothFilter->setCoefficients(smoothing.data());

    ippsSet_32f(lyrastel::restGateVoltage, scratch[lyrastel::gateBuffer], blockSize);

    lastRamp = ramp;
    lastBypassed = bypassed;
}

void LyrastelLFO::processModulator(double sampleRate, int numSamples, bool, const bool*, const float* sliders,
                                   bool bypassed, float** scratch)
{
    if (!stompvault::isUsableSampleRate(sampleRate) || numSamples < 1)
        return;

    if (numSamples > capacity)
    {
        ippsFree(increments);
        increments = ippsMalloc_64f(numSamples);
        capacity = increments != nullptr ? numSamples : 0;
    }
    if (increments == nullptr)
        return; // scratch buffer 1 keeps what it holds (see the header)

    const float speed = sliders[lyrastel::speedKnob];
    const float ramp = sliders[lyrastel::rampKnob];
    const double centre = lyrastel::triangleCentre(sliders[lyrastel::biasKnob]);
    const double amplitude = lyrastel::triangleAmplitude(sliders[lyrastel::depthKnob]);
    const double increment = lyrastel::rateForSpeed(speed) * (1.0 / sampleRate);

    // The rate glides while the pedal plays and "Ramp" is above 0; a change of "Ramp" mid-glide
    // keeps the filter's history, so the glide goes on from the current rate. Otherwise the rate
    // jumps: the history is preset to the new increment.
    if (!bypassed && ramp != 0.0f && !lastBypassed)
    {
        if (ramp != lastRamp)
        {
            double delayLine = 0.0;
            rampFilter->getDelayLine(&delayLine);
            designRampFilter(*rampFilter, sampleRate, static_cast<double>(ramp), &delayLine);
        }
    }
    else
    {
        rampFilter->setDelayLine(&increment);
    }
    lastRamp = ramp;
    lastBypassed = bypassed;

    ippsSet_64f(increment, increments, numSamples);
    rampFilter->processInPlace(increments, numSamples);

    double mean = 0.0;
    ippsMean_64f(increments, numSamples, &mean);
    currentRateHz.store(sampleRate * mean, std::memory_order_relaxed);

    float* gate = scratch[lyrastel::gateBuffer];
    for (int i = 0; i < numSamples; ++i)
    {
        phase += increments[i];
        // Wraps once per cycle; floor keeps the phase in [0, 1) even at rates of a cycle or more
        // per sample, where it gives what repeated wrapping would.
        if (phase >= 1.0)
            phase -= std::floor(phase);
        gate[i] = static_cast<float>(lyrastel::triangle(phase, amplitude));
    }
    ippsAddC_32f_I(static_cast<float>(centre), gate, numSamples);
    smoothFilter->processInPlace(gate, numSamples);
}

void LyrastelLFO::getModulatorReadout(double* values, int numValues)
{
    if (values == nullptr || numValues < 1)
        return;
    values[0] = lyrastel::speedForRate(currentRateHz.load(std::memory_order_relaxed));
}
