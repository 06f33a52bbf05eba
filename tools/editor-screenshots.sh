#!/usr/bin/env bash
# Builds the distortion plug-ins and editor_shots in Release, then photographs each plug-in's
# window on a virtual display into build/release/screenshots: <plug-in>-board.png (the board as it
# opens), -info.png (the info overlay) and -tooltip.png (a knob's tooltip). The boards are copied
# to docs/screenshots/<plug-in>.png, the pictures the README shows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/packages.sh"
stompvault_install_packages

build="$root/build/release"
plugins=(Grindvale Ironsway)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target editor_shots $(printf '%s_VST3 ' "${plugins[@]}")

bundles=()
for name in "${plugins[@]}"; do
    bundles+=("$build/${name}_artefacts/Release/VST3/$name.vst3")
done
shots="$build/screenshots"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build/tools/editorshots/editor_shots" --out "$shots" "${bundles[@]}"

mkdir -p "$root/docs/screenshots"
for name in "${plugins[@]}"; do
    lower=$(tr '[:upper:]' '[:lower:]' <<<"$name")
    cp "$shots/$lower-board.png" "$root/docs/screenshots/$lower.png"
done
