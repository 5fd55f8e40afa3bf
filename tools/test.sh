#!/usr/bin/env bash
# Builds the game and runs every test, headless.
#   bash tools/test.sh             normal build (build/)
#   bash tools/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer (build-sanitize/)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
dir=build type=RelWithDebInfo
if [ "${1:-}" = "--sanitize" ]; then dir=build-sanitize type=Sanitize; fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=$type
cmake --build "$dir"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
