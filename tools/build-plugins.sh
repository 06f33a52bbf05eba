#!/usr/bin/env bash
# Builds the three plug-ins in Release and installs them into ~/.vst3, the folder Linux hosts scan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/packages.sh"
stompvault_install_packages

build="$root/build/release"
jobs=$(nproc)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
plugins=()
for name in Grindvale Ironsway Lyrastel; do
    if cmake --build "$build" --target help | grep -q "^\.\.\. ${name}_VST3$"; then
        plugins+=("$name")
    fi
done
cmake --build "$build" -j"$jobs" --target $(printf '%s_VST3 ' "${plugins[@]}")

destination="${VST3_DIR:-$HOME/.vst3}"
mkdir -p "$destination"
for name in "${plugins[@]}"; do
    rm -rf "$destination/$name.vst3"
    cp -R "$build/${name}_artefacts/Release/VST3/$name.vst3" "$destination/"
    echo "Installed $destination/$name.vst3"
done
