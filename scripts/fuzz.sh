#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (or $TW_FUZZ_DIR) and fuzzes each for
# $TW_FUZZ_SECONDS (20 by default), $TW_FUZZ_JOBS at a time (all cores by default). Fails when a
# target crashes; the input that crashed it is kept in build-fuzz/crashes/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TW_FUZZ_DIR:-$root/build-fuzz}"
"$root/scripts/deps.sh" run test
CXX=clang++-14 cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTW_FUZZ_SECONDS="${TW_FUZZ_SECONDS:-20}" "$@"
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "${TW_FUZZ_JOBS:-$(nproc)}"
