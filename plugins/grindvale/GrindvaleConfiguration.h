// The Grindvale plug-in as its entry point builds it: the shell configured with the first
// distortion pedal. Also used by the tests, benchmarks and tools that run the whole plug-in.
#pragma once

#include "ZelvoksConfiguration.h"

namespace stompvault
{
const PluginConfiguration& grindvaleConfiguration();
} // namespace stompvault
