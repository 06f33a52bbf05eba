#!/usr/bin/env bash
# Builds the plug-ins and editor_shots in Release, then photographs each plug-in's window on a
# virtual display into build/release/screenshots: <plug-in>-board.png (the board with audio
# playing through the plug-in), -info.png (the info overlay) and -tooltip.png (the input knob's tooltip). The boards are copied
# to docs/screenshots/<plug-in>.png, the pictures the README shows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/packages.sh"
stompvault_install_packages

build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
# editor_shots depends on every plug-in bundle and photographs them all.
cmake --build "$build" -j"$(nproc)" --target editor_shots

shots="$build/screenshots"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build/tools/editorshots/editor_shots" --out "$shots"

mkdir -p "$root/docs/screenshots"
for board in "$shots"/*-board.png; do
    cp "$board" "$root/docs/screenshots/$(basename "$board" -board.png).png"
done
