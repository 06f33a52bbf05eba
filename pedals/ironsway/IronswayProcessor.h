// The Ironsway pedal: the shared distortion pedal (prepare and warm-up, oversampling, crossfaded
// gain and tone pairs, level, output shelf, cabinet) with this circuit's own parts:
//   - front end: two input filters and no input bias;
//   - gain stage: a second-order filter pair;
//   - clipping core (oversampled): three clipping stages with network A and an inverting
//     low-pass after the first, network B after the second and a bias of 0.066 ahead of the third.
#pragma once

#include "DistortionPedal.h"
#include "ZIIRFilter.h"

#include <memory>

class IronswayProcessor : public stompvault::DistortionPedal
{
public:
    IronswayProcessor();
    ~IronswayProcessor() override;

protected:
    void designFrontEnd(double sampleRate) override;
    void designGainStage(ZIIRFilter& filter, double sampleRate, float Gain) override;
    void designClippingCore(double rate) override;
    void processFrontEnd(float* samples, int numSamples) override;
    int getClippingStageCount() const override { return 3; }
    void processClippingStage(int stage, float* samples, int numSamples) override;
    int getNetworkFilters(int network, ZIIRFilter** filters) override;

    // Base rate, loaded only by a full configuration.
    std::unique_ptr<ZIIRFilter> inputFilter;  // order 1
    std::unique_ptr<ZIIRFilter> inputFilter2; // order 2
    // Oversampled rate, reloaded whenever the oversampling factor is (re)configured.
    std::unique_ptr<ZIIRFilter> interstageFilterA; // order 2
    std::unique_ptr<ZIIRFilter> interstageLowPass; // order 1
    std::unique_ptr<ZIIRFilter> interstageFilterB; // order 4
};
