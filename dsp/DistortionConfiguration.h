// The configuration both distortion plug-ins share: the five knobs and the CabSim switch, and the
// scratch buffers the distortion pedal asks for. Only the names and the pedal class differ.
#pragma once

#include "DistortionPedal.h"
#include "ZelvoksConfiguration.h"

namespace stompvault
{
constexpr PluginConfiguration makeDistortionConfiguration(const char* productName, const char* productTitle,
                                                          std::unique_ptr<PedalProcessor> (*createPedal)())
{
    static_assert(DistortionPedal::numKnobs == 5 && DistortionPedal::numSwitches == 1,
                  "the names below are the distortion pedals' five knobs and one switch");
    static_assert(DistortionPedal::numScratchBuffers <= maxScratchBuffers, "the shell lends too few buffers");
    PluginConfiguration configuration{
        productName,
        productTitle,
        DistortionPedal::numKnobs,
        {"Gain", "Bass", "Middle", "Treble", "Level"},
        "CabSim",
        DistortionPedal::numScratchBuffers,
        {},
        createPedal,
        nullptr,
        nullptr,
    };
    for (int i = 0; i < DistortionPedal::numScratchBuffers; ++i)
        configuration.scratchSizeFactors[i] = DistortionPedal::scratchSizeFactors[i];
    return configuration;
}
} // namespace stompvault
