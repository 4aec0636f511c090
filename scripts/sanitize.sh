#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or $TW_ASAN_DIR) and runs
# every unit, render and scenario suite and the fake-platform end-to-end runs under them. A bad access, a
# leak or undefined behaviour fails the run. The end-to-end runs of the real program and the installed
# package stay on the plain build: they test the program as it ships.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TW_ASAN_DIR:-$root/build-asan}"
"$root/scripts/deps.sh" run test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_WERROR=ON -DTW_SANITIZE=ON \
  -DTW_BUILD_TESTS=ON -DTW_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$build" -j "$(nproc)"
cd "$build"
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The random clock sequences run several times slower here: fewer of the pinned seeds.
export TW_CLOCK_SEEDS="${TW_CLOCK_SEEDS:-1-40}"
ctest --output-on-failure -j "${TW_TEST_JOBS:-$(nproc)}" -R '(_tests(_[0-9]+)?|^e2e_fake_platform|^e2e_window_manager)$'
