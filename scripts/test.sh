#!/usr/bin/env bash
# Installs what the program, its package and the tests need, builds everything with warnings as errors, checks
# the format and runs every test headless, runs the suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then fuzzes each parser of outside input for a short while.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TW_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh" run package test
"$root/scripts/build.sh" -DTW_BUILD_TESTS=ON -DTW_BUILD_BENCHMARKS=ON
"$root/scripts/format.sh" --check
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@")
"$root/scripts/sanitize.sh"
"$root/scripts/fuzz.sh"
