#!/usr/bin/env bash
# The real program on a virtual X server, driven by real clicks. With trayer as the tray host at the
# top ("tray"): the icon docks and the panel opens 6 px under it; at the bottom ("tray-bottom"): 6 px
# over it. Without one ("fallback"): the small stand-in window appears and its button opens the panel,
# which lies off it.
# The whole panel lies on the screen. Then Esc closes the panel, Ctrl+Q ends the program through the
# normal path and the history file holds the minute that was open.
# Run under `with-own-display.sh 1366x768 dbus-run-session`. Screenshots go to $2/$3-*.png.
set -euo pipefail
program="$1"
shots="$2"
mode="$3"
mkdir -p "$shots"
shots_prefix="$shots/$mode"
source "$(dirname "$0")/program-session.sh"
tray_pid=""
program_pid=""
trap 'end_session "$program_pid" "$tray_pid"' EXIT
visible_windows() { xdotool search --onlyvisible --name '^Tidewatcher$' 2>/dev/null || true; }
status_window=""
# The panel is the visible window of that name besides the status item's own.
panel_window() { visible_windows | grep -vx "$status_window" | head -1; }
panel_shown() { [ -n "$(panel_window)" ]; }
panel_hidden() { [ -z "$(panel_window)" ]; }
status_shown() { [ -n "$(visible_windows | head -1)" ]; }
# trayer's dock window grows from 2 px wide once an icon is embedded.
tray_width() {
  xwininfo -root -tree | grep '"panel": ("panel" "trayer")' | grep -o ' [0-9]\+x[0-9]\++' | head -1 | tr -d ' +' |
    cut -dx -f1
}
tray_up() { [ -n "$(tray_width)" ]; }
docked() { local w; w="$(tray_width)"; [ -n "$w" ] && [ "$w" -ge 16 ]; }

read -r screen_width screen_height < <(xdotool getdisplaygeometry)
tray_edge=""
case "$mode" in
  tray) tray_edge=top ;;
  tray-bottom) tray_edge=bottom ;;
esac
if [ -n "$tray_edge" ]; then
  trayer --edge "$tray_edge" --align right --widthtype request --height 24 --SetDockType true --transparent false &
  tray_pid=$!
  # The program looks for a tray host once, at start.
  wait_for tray_up || fail "trayer did not start"
fi
"$program" > "$shots/$mode-program.log" 2>&1 &
program_pid=$!
if [ -n "$tray_edge" ]; then
  wait_for docked || fail "the icon did not dock"
  # The icon's window inside the dock: "0xID "Tidewatcher": (...)  WxH+x+y  +absX+absY".
  read -r status_window status_w status_h status_x status_y < <(xwininfo -root -tree |
    grep '"Tidewatcher": ("tidewatcher"' | head -1 |
    sed -E 's/^ *0x([0-9a-f]+) .* ([0-9]+)x([0-9]+)[-+][0-9-]+[-+][0-9-]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2 \3 \4 \5/')
  [ -n "$status_y" ] || fail "the docked icon has no window"
  status_window=$((16#$status_window))
else
  wait_for status_shown || fail "no stand-in window appeared"
  status_window="$(visible_windows | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$status_window")"
  status_x=$X status_y=$Y status_w=$WIDTH status_h=$HEIGHT
fi
shot 01-status
click_status() { xdotool mousemove $((status_x + status_w / 2)) $((status_y + status_h / 2)) click 1; }

click_status
wait_for panel_shown || fail "a click on the status item did not open the panel"
eval "$(xdotool getwindowgeometry --shell "$(panel_window)")"
shot 02-panel
[ "$WIDTH" -eq 740 ] || fail "the panel is $WIDTH wide"
[ $((X + WIDTH)) -le $((screen_width - 6)) ] && [ "$X" -ge 6 ] || fail "the panel is not 6 px inside the screen"
[ "$Y" -ge 6 ] && [ $((Y + HEIGHT)) -le $((screen_height - 6)) ] ||
  fail "the panel spans $Y..$((Y + HEIGHT)) on a screen $screen_height high"
if [ "$tray_edge" = top ]; then
  [ "$Y" -eq $((status_y + status_h + 6)) ] || fail "the panel's top is $Y, the icon's bottom $((status_y + status_h))"
elif [ "$tray_edge" = bottom ]; then
  [ $((Y + HEIGHT)) -eq $((status_y - 6)) ] || fail "the panel's bottom is $((Y + HEIGHT)), the icon's top $status_y"
else
  # Under the stand-in window or beside it, never over it.
  [ $((X + WIDTH)) -le "$status_x" ] || [ "$X" -ge $((status_x + status_w)) ] ||
    [ "$Y" -ge $((status_y + status_h)) ] || [ $((Y + HEIGHT)) -le "$status_y" ] ||
    fail "the panel lies over the stand-in window"
fi

# The panel shows without taking the focus: a click in it gives it the keyboard. The click goes to
# the margin, where nothing reacts to it (a click in the list would open a program's page).
xdotool mousemove $((X + 8)) $((Y + 8)) click 1
xdotool key Escape
wait_for panel_hidden || fail "Esc did not close the panel"
shot 03-closed

click_status
wait_for panel_shown || fail "the panel did not open again"
# A minute holds the intervals between samples: let the 2 s sampling take a few before quitting.
ran_long_enough() { [ "$(ps -o etimes= -p "$program_pid" | tr -d ' ')" -ge 8 ]; }
wait_for ran_long_enough || fail "the program is not running"
xdotool mousemove $((X + 8)) $((Y + 8)) click 1
quit_minute=$(($(date +%s) / 60))
xdotool key ctrl+q
wait_for_end "$program_pid" || fail "Ctrl+Q did not end the program"
program_pid=""
shot 04-quit
[ "$end_status" -eq 0 ] || fail "the program ended with status $end_status"

history="$XDG_DATA_HOME/tidewatcher/History/UsageHistory.sqlite"
[ -f "$history" ] || fail "no history file"
# The minute still open at quit (or the one before, when the last sample fell just before it began)
# is written only by the flush on the way out.
open_minute="$(sqlite3 "$history" "select max(minute) from minutes where observed_s > 0")"
[ -n "$open_minute" ] && [ "$open_minute" -ge $((quit_minute - 1)) ] ||
  fail "the history file lacks the open minute (last: ${open_minute:-none}, quit in $quit_minute)"
echo "ok: minute $open_minute recorded"
