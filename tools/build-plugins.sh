#!/usr/bin/env bash
# Builds the plug-ins in Release and installs them with CMake's install step into ~/.vst3, the
# folder Linux hosts scan, or into VST3_DIR when that is set. An installed bundle replaces the
# older copy whole.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/packages.sh"
stompvault_install_packages

build="$root/build/release"
jobs=$(nproc)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$jobs" --target stompvault_plugins

# The prefix is named here rather than left to the build tree's cache, which keeps whatever prefix
# the tree was first configured with.
cmake --install "$build" --prefix "${VST3_DIR:-$HOME/.vst3}"
