#!/usr/bin/env bash
# Configures and builds into build/ (or $TW_BUILD_DIR). Warnings are errors. Installs what the build
# needs first: the tests' packages too, unless the tests and the benchmarks are both left out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TW_BUILD_DIR:-$root/build}"
lists=(run test)
[[ " $* " == *" -DTW_BUILD_TESTS=OFF "* && " $* " == *" -DTW_BUILD_BENCHMARKS=OFF "* ]] && lists=(run)
"$root/scripts/deps.sh" "${lists[@]}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${TW_BUILD_TYPE:-RelWithDebInfo}" -DTW_WERROR=ON "$@"
cmake --build "$build" -j "$(nproc)"
