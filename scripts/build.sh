#!/usr/bin/env bash
# Configures and builds into build/ (or $TW_BUILD_DIR). Warnings are errors.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TW_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${TW_BUILD_TYPE:-RelWithDebInfo}" -DTW_WERROR=ON "$@"
cmake --build "$build" -j "$(nproc)"
