// The scratch buffers the phaser's shell lends to its modulator and pedals: five buffers of
// scratchSizeFactor x block size floats each, and what each one carries.
#pragma once

namespace stompvault::lyrastel
{
constexpr int numScratchBuffers = 5;
constexpr int scratchSizeFactor = 4;

constexpr int warmUpBuffer = 0; // a pedal's silent warm-up block (prepare only)
constexpr int gateBuffer = 1;   // the modulator's gate voltage, read by both pedals
constexpr int gBuffer = 2;      // the gate function g of the block
constexpr int hBuffer = 3;      // the gate function h of the block
constexpr int dryBuffer = 4;    // the dry input, one channel after the other
} // namespace stompvault::lyrastel
