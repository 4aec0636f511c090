#!/usr/bin/env bash
# The X server each end-to-end run has of its own (with-own-display.sh): the command's status comes through,
# 77 (a skip) too; the screen has the size asked for; a client without the server's cookie is refused; a server
# started for the same display does not start, and the display still answers; short clients in four loops side
# by side, as the scripts' helpers come and go while the program and openbox connect, are never refused (a
# server that resets whenever its last client leaves drops one connecting at that moment); the server has
# ended when the run returns.
# Usage: own-display.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
if [ "${1:-}" = --on-the-server ]; then
  # On the server: "DISPLAY SERVER_PID" to FOLDER/run first, then the checks.
  scratch="$2"
  echo "$DISPLAY $(pgrep -P "$PPID" -x Xvfb)" >"$scratch/run"
  size="$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9x]*\) pixels.*/\1/p')"
  [ "$size" = 320x240 ] || fail "the screen is ${size:-unknown}, not 320x240"
  ! XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 || fail "a client without the cookie was admitted"
  status=0
  timeout 10 Xvfb "$DISPLAY" -nolisten tcp >"$scratch/second-server.log" 2>&1 || status=$?
  [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "a second server started for $DISPLAY"
  xdpyinfo >/dev/null || fail "$DISPLAY stopped answering once a second server was asked for it"
  for loop in 1 2 3 4; do
    (
      refused=0
      for _ in $(seq 150); do xprop -root WM_NAME >/dev/null 2>&1 || refused=$((refused + 1)); done
      echo "$refused" >"$scratch/refused-$loop"
    ) &
  done
  wait
  refused=0
  for loop in 1 2 3 4; do
    read -r count <"$scratch/refused-$loop"
    refused=$((refused + count))
  done
  [ "$refused" -eq 0 ] || fail "$refused of 600 short clients were refused"
  exit 0
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for status in 0 1 77; do
  got=0
  "$here/with-own-display.sh" 320x240 sh -c "exit $status" || got=$?
  [ "$got" -eq "$status" ] || fail "a command ending with $status ended its run with $got"
done
"$here/with-own-display.sh" 320x240 "$0" --on-the-server "$scratch"

read -r display server <"$scratch/run"
[ -n "$server" ] || fail "no server was found for $display"
! kill -0 "$server" 2>/dev/null || fail "the server of $display outlived its run"
echo "ok: $display was the run's own"
