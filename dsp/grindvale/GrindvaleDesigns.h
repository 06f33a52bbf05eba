// The circuit filters that are the first distortion pedal's own: its input high-pass, its gain
// stage and the two networks between its clipping stages. The tail (tone stack, output shelf,
// anti-alias filters, cabinet) is shared with the second pedal and lives in CircuitDesigns.h and
// CabinetFilter.h; the conventions (undivided taps, bilinear mapping without prewarping) are
// those stated there.
#pragma once

#include "ZIIRFilter.h"

#include <array>

namespace stompvault::grindvale
{
// Input high-pass (corner near 7.2 Hz, about 1.96 above it). Order 1, base rate.
constexpr int inputFilterOrder = 1;
std::array<double, 4> inputFilterTaps(double sampleRate);

// Gain potentiometer and its inverting op-amp stage. Order 3, base rate.
constexpr int gainFilterOrder = 3;
std::array<double, 8> gainFilterTaps(double sampleRate, float Gain);
void designGainFilter(ZIIRFilter& filter, double sampleRate, float Gain);

// First-order low-pass behind the first clipper, 1/(1 + 3.74e-5 s). Oversampled rate.
constexpr int interstageLowPassOrder = 1;
std::array<double, 4> interstageLowPassTaps(double rate);

// Inverting band-shaping network between the two clippers. Order 5, oversampled rate.
constexpr int interstageFilterOrder = 5;
std::array<double, 12> interstageFilterTaps(double rate);
void designInterstageFilter(ZIIRFilter& filter, double rate);
} // namespace stompvault::grindvale
