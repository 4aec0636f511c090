#!/usr/bin/env bash
# A second start while the first copy's panel is open, under a window manager: the second copy's
# explanation comes over the panel, which stays on top of other windows, and takes the keyboard, so
# Return closes it and ends the second copy; the first copy runs on with its panel.
# Run under `with-own-display.sh 1366x768 dbus-run-session` and with-window-manager.sh.
# Screenshots go to $2/second-start-*.png.
set -euo pipefail
program="$1"
shots="$2"
mkdir -p "$shots"
shots_prefix="$shots/second-start"
source "$(dirname "$0")/program-session.sh"
first_pid=""
second_pid=""
trap 'end_session "$second_pid" "$first_pid"' EXIT
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
# Without a tray host the first copy shows its stand-in window; the panel is its other visible window.
status_window=""
panel_window() { windows_of "$first_pid" | grep -vx "$status_window" | head -1; }
panel_shown() { [ -n "$(panel_window)" ]; }
alert_window() { windows_of "$second_pid" | head -1; }
alert_shown() { [ -n "$(alert_window)" ]; }
# The client window of the window manager's frame that holds the keyboard.

"$program" > "$shots/second-start-first.log" 2>&1 &
first_pid=$!
first_shown() { [ -n "$(windows_of "$first_pid")" ]; }
wait_for first_shown || fail "the first copy showed no window"
status_window="$(windows_of "$first_pid" | head -1)"
# The window manager gives the new window the keyboard; Return on its one button opens the panel.
status_active() { [ "$(active)" = "$status_window" ]; }
wait_for status_active || fail "the stand-in window has no keyboard: $(active) is active"
xdotool key Return
wait_for panel_shown || fail "Return on the stand-in window did not open the panel"
panel="$(panel_window)"
shot 01-panel

"$program" > "$shots/second-start-second.log" 2>&1 &
second_pid=$!
# The second copy waits for the lock a few seconds before it explains itself.
wait_for alert_shown || wait_for alert_shown || fail "the second copy explained nothing"
alert="$(alert_window)"
alert_on_top() {
  local order
  order="$(stacking)"
  echo "$order" | grep -qx "$alert" && echo "$order" | grep -qx "$panel" &&
    [ "$(echo "$order" | grep -nx "$alert" | cut -d: -f1)" -gt "$(echo "$order" | grep -nx "$panel" | cut -d: -f1)" ]
}
alert_active() { [ "$(active)" = "$alert" ]; }
wait_for alert_on_top || fail "the explanation lies under the panel: stacking $(stacking | tr '\n' ' ')"
wait_for alert_active || fail "the explanation has no keyboard: $(active) is active, not $alert"
kill -0 "$first_pid" 2>/dev/null || fail "the first copy ended"
shot 02-explanation

# The keyboard is the explanation's: Return presses its OK, and the second copy ends.
xdotool key Return
wait_for_end "$second_pid" || fail "Return did not close the explanation"
second_pid=""
[ "$end_status" -eq 0 ] || fail "the second copy ended with status $end_status"
panel_shown || fail "the first copy's panel went"
shot 03-after
echo "ok: the explanation came over the panel with the keyboard"
