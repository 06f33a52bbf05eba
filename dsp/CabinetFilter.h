// Speaker-cabinet imitation at the end of both distortion pedals: a second-order high-pass near
// 89 Hz followed by a fourth-order low-pass with a resonant edge and notches above it. The low-pass
// comes from a table of twenty cabinet variants; the pedals use the middle one (position 0.5).
#pragma once

#include "ZIIRFilter.h"

#include <array>
#include <memory>

class CabinetFilter
{
public:
    CabinetFilter();

    std::unique_ptr<ZIIRFilter> highPass; // one biquad section
    std::unique_ptr<ZIIRFilter> lowPass;  // two biquad sections
};

namespace stompvault
{
// One analog section (E s^2 + F s + 1)/(M s^2 + L s + 1).
struct CabinetSection
{
    double E, F, M, L;
};

struct CabinetVariant
{
    CabinetSection first, second;
};

// Each variant is the previous one with every frequency raised by about 3.3 %.
constexpr int numCabinetVariants = 20;
extern const CabinetVariant cabinetVariants[numCabinetVariants];

// trunc(position x 20) in float, clamped to 0..19.
int cabinetVariantIndex(float tablePosition);

std::array<double, 6> cabinetHighPassTaps(double sampleRate);
std::array<double, 12> cabinetLowPassTaps(double sampleRate, float tablePosition);

void designCabinetHighPass(CabinetFilter& cabinet, double sampleRate);
void designCabinetLowPass(CabinetFilter& cabinet, double sampleRate, float tablePosition);
} // namespace stompvault
