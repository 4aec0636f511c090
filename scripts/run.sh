#!/usr/bin/env bash
# Installs what building and running need (none of the tests' packages), builds and starts Tidewatcher.
# Without a display it runs on a virtual X server of its own (on a display that server chose) and its own
# session bus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TW_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCHMARKS=OFF >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/tests/e2e/with-own-display.sh" 1280x1024 dbus-run-session -- "$build/bin/tidewatcher" "$@"
fi
exec "$build/bin/tidewatcher" "$@"
