#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the state fuzz test and the host boundary
# tests once more under AddressSanitizer and UndefinedBehaviorSanitizer (the latter two on bundles
# built with the sanitizers), then all tests of the Release build (unit, host-level and editor
# tests, the latter on a virtual display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/packages.sh"
stompvault_install_packages

jobs=${STOMPVAULT_JOBS:-$(nproc)} # parallel jobs; on a shared machine set fewer
# The sanitizer build makes the bundles too; the programs that feed them damaged states and hostile
# host calls (label "hostile") run on them with the unit tests. STOMPVAULT_SANITIZE_PLUGINS=1 runs
# every other host-level and editor test on them as well.
sanitize_tests=(-L "unit|hostile")
if [ "${STOMPVAULT_SANITIZE_PLUGINS:-0}" = 1 ]; then
    sanitize_tests=()
fi
release="$root/build/release"
sanitize="$root/build/sanitize"

cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$release" -j"$jobs"

# The sanitizer build instruments our code and links the JUCE library the Release build compiled
# (JUCE is not ours to check, and compiling it again would cost a third of the run).
cmake -S "$root" -B "$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
      -DSTOMPVAULT_SANITIZE=ON -DSTOMPVAULT_PLUGINS=ON -DSTOMPVAULT_BENCH=OFF \
      -DSTOMPVAULT_JUCE_LIBRARY="$release/libstompvault_juce.a"
cmake --build "$sanitize" -j"$jobs"

echo "== Tests of the sanitizer build under AddressSanitizer and UndefinedBehaviorSanitizer"
# On a virtual display as well: with STOMPVAULT_SANITIZE_PLUGINS=1 the editor window tests are among them.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$sanitize" -j"$jobs" --output-on-failure --no-tests=error "${sanitize_tests[@]}"

echo "== All tests of the Release build"
# The editor tests read the screen back: a 24-bit display; -noreset keeps the server from resetting
# (and sometimes failing) when the last client of a test program disconnects.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$release" -j"$jobs" --output-on-failure --no-tests=error
