#!/usr/bin/env bash
# The real program on a virtual X server with trayer as the tray host, driven by real clicks: the
# icon docks, a click at its centre opens the panel under it, Esc closes it, Ctrl+Q ends the
# program through the normal path and the history file holds the minute that was open.
# Run under `xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session`. Screenshots go to $2.
set -euo pipefail
program="$1"
shots="$2"
mkdir -p "$shots"
home="$(mktemp -d)"
tray_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

fail() {
  echo "FAIL: $*" >&2
  shot failure
  exit 1
}
shot() { import -window root "$shots/$1.png" 2>/dev/null || true; }
# Polls for up to 15 s.
wait_for() {
  for _ in $(seq 150); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
# The panel is the wide visible window of that name; the docked icon has the same name.
panel_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Tidewatcher$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ "$WIDTH" -gt 100 ]; then
      echo "$id"
      return
    fi
  done
}
panel_shown() { [ -n "$(panel_window)" ]; }
panel_hidden() { [ -z "$(panel_window)" ]; }
# The icon is embedded in trayer's window: a child of it besides trayer's own.
tray_width() {
  xwininfo -root -tree | grep '"panel": ("panel" "trayer")' | grep -o ' [0-9]\+x[0-9]\++' | head -1 | tr -d ' +' | cut -dx -f1
}
docked() { local w; w="$(tray_width)"; [ -n "$w" ] && [ "$w" -ge 16 ]; }

read -r screen_width screen_height < <(xdotool getdisplaygeometry)
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --transparent false &
tray_pid=$!
# The program looks for a tray host once, at start.
tray_up() { [ -n "$(tray_width)" ]; }
wait_for tray_up || fail "trayer did not start"
"$program" > "$shots/program.log" 2>&1 &
program_pid=$!
wait_for docked || fail "the icon did not dock"
shot 01-docked
# The icon's window inside the tray: "WxH+x+y  +absX+absY".
read -r icon_w icon_h icon_left icon_top < <(xwininfo -root -tree | grep '"Tidewatcher": ("tidewatcher"' | head -1 |
  sed -E 's/.* ([0-9]+)x([0-9]+)[-+][0-9-]+[-+][0-9-]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2 \3 \4/')
[ -n "$icon_top" ] || fail "the docked icon has no window"
icon_x=$((icon_left + icon_w / 2))
icon_y=$((icon_top + icon_h / 2))

xdotool mousemove "$icon_x" "$icon_y" click 1
wait_for panel_shown || fail "a click on the icon did not open the panel"
eval "$(xdotool getwindowgeometry --shell "$(panel_window)")"
shot 02-panel
# Under the icon: its top 6 px below the icon, kept 6 px inside the screen.
[ "$Y" -eq $((icon_top + icon_h + 6)) ] || fail "the panel's top is $Y, the icon's bottom $((icon_top + icon_h))"
[ $((X + WIDTH)) -le $((screen_width - 6)) ] || fail "the panel reaches past the screen's right edge"
[ "$WIDTH" -eq 740 ] || fail "the panel is $WIDTH wide"

# The panel shows without taking the focus: a click in it gives it the keyboard.
xdotool mousemove $((X + WIDTH / 2)) $((Y + 300)) click 1
xdotool key Escape
wait_for panel_hidden || fail "Esc did not close the panel"
shot 03-closed

xdotool mousemove "$icon_x" "$icon_y" click 1
wait_for panel_shown || fail "the panel did not open again"
# A minute holds the intervals between samples: let the 2 s sampling take a few before quitting.
ran_long_enough() { [ "$(ps -o etimes= -p "$program_pid" | tr -d ' ')" -ge 8 ]; }
wait_for ran_long_enough || fail "the program is not running"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 300)) click 1
quit_minute=$(($(date +%s) / 60))
xdotool key ctrl+q
program_exited() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for program_exited || fail "Ctrl+Q did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=""
shot 04-quit
[ "$status" -eq 0 ] || fail "the program ended with status $status"

history="$XDG_DATA_HOME/tidewatcher/History/UsageHistory.sqlite"
[ -f "$history" ] || fail "no history file"
# The minute still open at quit (or the one before, when the last sample fell just before it began)
# is written only by the flush on the way out.
open_minute="$(sqlite3 "$history" "select max(minute) from minutes where observed_s > 0")"
[ -n "$open_minute" ] && [ "$open_minute" -ge $((quit_minute - 1)) ] ||
  fail "the history file lacks the open minute (last: ${open_minute:-none}, quit in $quit_minute)"
echo "ok: minute $open_minute recorded"
