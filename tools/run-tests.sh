#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, then all tests of the Release build (unit, host-level and editor
# tests, the latter on a virtual display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/packages.sh"
stompvault_install_packages

jobs=${STOMPVAULT_JOBS:-$(nproc)} # parallel jobs; on a shared machine set fewer
# STOMPVAULT_SANITIZE_PLUGINS=1 also builds the bundles in the sanitizer build and runs the host-level
# tests (the state fuzz test among them) on them; it about doubles the sanitizer build's time.
sanitize_plugins=$([ "${STOMPVAULT_SANITIZE_PLUGINS:-0}" = 1 ] && echo ON || echo OFF)
release="$root/build/release"
sanitize="$root/build/sanitize"

cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$release" -j"$jobs"

# The sanitizer build instruments our code and links the JUCE library the Release build compiled
# (JUCE is not ours to check, and compiling it again would cost a third of the run).
cmake -S "$root" -B "$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
      -DSTOMPVAULT_SANITIZE=ON -DSTOMPVAULT_PLUGINS="$sanitize_plugins" -DSTOMPVAULT_BENCH=OFF \
      -DSTOMPVAULT_JUCE_LIBRARY="$release/libstompvault_juce.a"
cmake --build "$sanitize" -j"$jobs"

echo "== Tests of the sanitizer build under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$sanitize" -j"$jobs" --output-on-failure --no-tests=error

echo "== All tests of the Release build"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$release" -j"$jobs" --output-on-failure --no-tests=error
