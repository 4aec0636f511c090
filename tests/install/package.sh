#!/usr/bin/env bash
# Makes the Debian package from the build folder, unpacks it into a throwaway root and starts the
# program from there as an installed copy would start: it shows its window, ends with status 0 on
# SIGTERM and leaves its history file behind.
# Run under `tests/e2e/with-own-display.sh 1366x768 dbus-run-session`. Usage: package.sh CPACK BUILD_DIR
set -euo pipefail
cpack="$1"
build="$2"
scratch="$(mktemp -d)"
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$scratch/program.log" ] && cat "$scratch/program.log" >&2
  exit 1
}
source "$(dirname "$0")/../e2e/wait-for.sh"

(cd "$build" && "$cpack" -G DEB -B "$scratch/out" > "$scratch/cpack.log") || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/out/*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no package"
deb="${debs[0]}"
depends="$(dpkg-deb -f "$deb" Depends)"
# Found from the libraries the executable links, not listed by hand.
for library in libqt6widgets6 libqt6svg6 libsqlite3-0; do
  [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/bin/tidewatcher"
[ -x "$program" ] || fail "the package holds no usr/bin/tidewatcher"

home="$scratch/home"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
"$program" > "$scratch/program.log" 2>&1 &
program_pid=$!
# Without a tray host the stand-in window shows once start-up is done.
started() { [ -n "$(xdotool search --onlyvisible --name '^Tidewatcher$' 2>/dev/null)" ]; }
wait_for started || fail "no window of the installed program appeared"
# A few samples, so that a minute is open when it quits.
ran_long_enough() { [ "$(ps -o etimes= -p "$program_pid" | tr -d ' ')" -ge 5 ]; }
wait_for ran_long_enough || fail "the program is not running"
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status on SIGTERM"
history="$XDG_DATA_HOME/tidewatcher/History/UsageHistory.sqlite"
[ -f "$history" ] || fail "no history file"
[ -n "$(sqlite3 "$history" "select max(minute) from minutes where observed_s > 0")" ] ||
  fail "the history file holds no minute"
echo "ok: the installed program started and quit"
