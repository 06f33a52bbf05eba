// The filter object on double samples: the ZIIRFilter interface over the kit's double IIR. The
// phaser's modulator glides its per-sample phase increment through one, and reads, presets and
// carries its history over a redesign, so unlike the float filter its init takes a null delay line
// as a cleared history.
//
// Contract: the double process calls filter; the float ones do nothing. A filter whose set-up or
// last load failed (or that was never loaded) leaves samples, destinations and delay-line arrays
// untouched. numSamples < 1 or a null pointer changes nothing. src may equal dst.
#pragma once

#include "ZIIRFilter.h"

#include <memory>

namespace stompvault
{
using IIRFilterContext64 = IIRFilterContextFor<IppsIIRState_64f>;
} // namespace stompvault

class ZIIRFilter64_IPP : public ZIIRFilter
{
public:
    // A direct-form filter of the given order (below 1: order 1), without taps.
    explicit ZIIRFilter64_IPP(int order = 1);
    ~ZIIRFilter64_IPP() override;

    // Loads taps (b0..bN, a0..aN) with the given history; null delayLine: cleared history.
    void init(const double* taps, const double* delayLine) override;
    void setCoefficients(const double* taps) override;
    void process(const double* src, double* dst, int numSamples) override;
    void processInPlace(double* samples, int numSamples) override;
    void process(const float* src, float* dst, int numSamples) override;
    void processInPlace(float* samples, int numSamples) override;
    void setDelayLine(const double* delayLine) override;
    void getDelayLine(double* delayLine) override;
    void settle(double input) override;

    bool isLoaded() const { return context->iirState != nullptr; }

private:
    std::unique_ptr<stompvault::IIRFilterContext64> context;
};
