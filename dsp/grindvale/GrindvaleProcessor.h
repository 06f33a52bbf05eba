// The first distortion pedal: an input high-pass and bias, the gain stage, and two clipping stages
// at the oversampled rate with a low-pass and a band-shaping network between them; the tail (tone
// stack, level, output shelf, cabinet) is the shared one.
#pragma once

#include "DistortionPedal.h"

class GrindvaleProcessor : public stompvault::DistortionPedal
{
public:
    GrindvaleProcessor();
    ~GrindvaleProcessor() override;

protected:
    void designFrontEnd(double sampleRate) override;
    void designGainStage(ZIIRFilter& filter, double sampleRate, float Gain) override;
    void designClippingCore(double rate) override;
    void processFrontEnd(float* samples, int numSamples) override;
    int getClippingStageCount() const override { return 2; }
    void processClippingStage(int stage, float* samples, int numSamples) override;
    int getNetworkFilters(int network, ZIIRFilter** filters) override;

    std::unique_ptr<ZIIRFilter> inputFilter;
    std::unique_ptr<ZIIRFilter> interstageLowPass;
    std::unique_ptr<ZIIRFilter> interstageFilter;
};
