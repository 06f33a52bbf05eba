// The phaser plug-in's configuration: names, knobs, scratch layout, pedal and modulator.
#include "LyrastelConfiguration.h"

#include "LyrastelDesigns.h"
#include "LyrastelLFO.h"
#include "LyrastelProcessor.h"
#include "LyrastelScratch.h"

namespace stompvault
{
// Builds the configuration once, on the first call, and hands every caller a reference to that
// same object, which lives until the library is unloaded.
const PluginConfiguration& lyrastelConfiguration()
{
    using lyrastel::scratchSizeFactor;
    // Stops the build if the phaser needs more scratch buffers than the shell can hold, before any
    // buffer is sized.
    static_assert(lyrastel::numScratchBuffers <= maxScratchBuffers, "the shell holds five scratch buffers");
    // The first factory makes the pedal and the second its modulator; each call makes a new
    // instance. All five scratch buffers get the same size factor.
    static const PluginConfiguration configuration{
        "Lyrastel",
        "Stompvault - Lyrastel",
        lyrastel::numKnobs,
        {"Speed", "Bias", "Depth", "Ramp", nullptr},
        "Reserve",
        lyrastel::numScratchBuffers,
        {scratchSizeFactor, scratchSizeFactor, scratchSizeFactor, scratchSizeFactor, scratchSizeFactor},
        [] { return std::unique_ptr<PedalProcessor>(std::make_unique<LyrastelProcessor>()); },
        [] { return std::unique_ptr<PedalProcessor>(std::make_unique<LyrastelLFO>()); },
        nullptr,
    };
    return configuration;
}
} // namespace stompvault
