// Grindvale's configuration: the distortion configuration with the first pedal and its names.
#include "GrindvaleConfiguration.h"

#include "DistortionConfiguration.h"
#include "GrindvaleProcessor.h"

namespace stompvault
{
const PluginConfiguration& grindvaleConfiguration()
{
    static const PluginConfiguration configuration = makeDistortionConfiguration(
        "Grindvale", "Stompvault - Grind Vale",
        [] { return std::unique_ptr<PedalProcessor>(std::make_unique<GrindvaleProcessor>()); });
    return configuration;
}
} // namespace stompvault
