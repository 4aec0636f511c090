#!/usr/bin/env bash
# Runs a command under openbox on the current X display, as on a desktop with a window manager: the
# windows get title bars and borders. Starts openbox, waits until it has announced itself on the root
# window, runs the command with TW_E2E_WINDOW_MANAGER set and stops openbox.
set -euo pipefail
openbox --sm-disable > /dev/null 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "FAIL: openbox did not start" >&2; exit 1; }
status=0
TW_E2E_WINDOW_MANAGER=openbox "$@" || status=$?
exit "$status"
