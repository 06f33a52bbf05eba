// Ironsway's configuration: the distortion configuration with the second pedal and its names.
#include "IronswayConfiguration.h"

#include "DistortionConfiguration.h"
#include "IronswayProcessor.h"

namespace stompvault
{
const PluginConfiguration& ironswayConfiguration()
{
    static const PluginConfiguration configuration = makeDistortionConfiguration(
        "Ironsway", "Stompvault - Iron Sway",
        [] { return std::unique_ptr<PedalProcessor>(std::make_unique<IronswayProcessor>()); });
    return configuration;
}
} // namespace stompvault
