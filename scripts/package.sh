#!/usr/bin/env bash
# Builds Tidewatcher in Release into build-release/ (or $TW_PACKAGE_DIR) and makes its Debian package
# there; prints the package's path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TW_PACKAGE_DIR:-$root/build-release}"
"$root/scripts/deps.sh" run package
TW_BUILD_DIR="$build" TW_BUILD_TYPE=Release "$root/scripts/build.sh" -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCHMARKS=OFF >&2
(cd "$build" && cpack -G DEB >&2)
ls "$build"/package/*.deb
