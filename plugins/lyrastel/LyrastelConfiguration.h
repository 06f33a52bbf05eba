// The Lyrastel plug-in as its entry point builds it: the shell with the phaser's pedal, its
// modulator, four knobs and five scratch buffers.
#pragma once

#include "ZelvoksConfiguration.h"

namespace stompvault
{
const PluginConfiguration& lyrastelConfiguration();
} // namespace stompvault
