#!/usr/bin/env bash
# Builds the three plug-ins in Release and installs them into ~/.vst3, the folder Linux hosts scan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/packages.sh"
stompvault_install_packages

build="$root/build/release"
jobs=$(nproc)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
targets=$(cmake --build "$build" --target help)
plugins=()
for name in Grindvale Ironsway Lyrastel; do
    if grep -qx "\.\.\. ${name}_VST3" <<<"$targets"; then
        plugins+=("$name")
    fi
done
if [ ${#plugins[@]} -eq 0 ]; then
    echo "No plug-in targets found in $build" >&2
    exit 1
fi
cmake --build "$build" -j"$jobs" --target $(printf '%s_VST3 ' "${plugins[@]}")

destination="${VST3_DIR:-$HOME/.vst3}"
mkdir -p "$destination"
for name in "${plugins[@]}"; do
    rm -rf "$destination/$name.vst3"
    cp -R "$build/${name}_artefacts/Release/VST3/$name.vst3" "$destination/"
    echo "Installed $destination/$name.vst3"
done
