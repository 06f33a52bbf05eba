// The configuration both distortion plug-ins share: five knobs, the CabSim switch, and scratch
// buffers large enough for twelvefold oversampling. Only the names and the pedal class differ.
#pragma once

#include "ZelvoksConfiguration.h"

constexpr PluginConfiguration makeDistortionConfiguration(const char* productName, const char* productTitle,
                                                          std::unique_ptr<PedalProcessor> (*createPedal)())
{
    return PluginConfiguration {
        productName,
        productTitle,
        5,
        { "Gain", "Bass", "Middle", "Treble", "Level" },
        "CabSim",
        4,
        { 4, 48, 48, 48, 0 },
        createPedal,
        nullptr,
        nullptr,
    };
}

// The two distortion plug-ins as their entry points build them; defined beside each pedal model.
const PluginConfiguration& grindvaleConfiguration();
const PluginConfiguration& ironswayConfiguration();
