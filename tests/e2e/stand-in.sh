#!/usr/bin/env bash
# The real program without a tray host, under a window manager, as a new user meets it: the stand-in window
# opens in the top right corner of the work area, where a tray icon would be; Return on it opens the panel
# under it, or, where the screen is too short for the panel's whole height under it, left of it; the panel
# takes the keyboard, and Escape closes it and gives the keyboard back. Moved where the room under and above
# it is short, the stand-in opens the panel beside it; the panel's frame lies in the work area, 6 inside,
# and never over the stand-in's. In the middle of the screen, where a small one has room on no side, the
# panel lies over it at its whole height rather than cramped. After Ctrl+Q the next start opens the
# stand-in where the user left it.
# Run under `with-own-display.sh WxH dbus-run-session` and with-window-manager.sh; $4 is the side
# of the first opening: under, or left where the screen is too short; $5 the side in the middle: right, or
# over where the screen is too small. Screenshots go to $2/$3-*.png.
set -euo pipefail
program="$1"
shots="$2"
name="$3"
first_side="$4"
middle_side="$5"
mkdir -p "$shots"
shots_prefix="$shots/$name"
source "$(dirname "$0")/program-session.sh"
program_pid=""
trap 'end_session "$program_pid"' EXIT

windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true; }
stand_in=""
panel_window() { windows | grep -vx "$stand_in" | head -1; }
panel_shown() { [ -n "$(panel_window)" ]; }
panel_hidden() { [ -z "$(panel_window)" ]; }
framed() { xprop -id "$stand_in" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
read -r area_left area_top area_width area_height < <(xprop -root _NET_WORKAREA | sed 's/.*= //' | tr -d ',' |
  cut -d' ' -f1-4)
area_right=$((area_left + area_width))
area_bottom=$((area_top + area_height))

start() {
  "$program" > "$shots/$name-program.log" 2>&1 &
  program_pid=$!
  stand_in_shown() { [ -n "$(windows | head -1)" ]; }
  wait_for stand_in_shown || fail "no stand-in window appeared"
  stand_in="$(windows | head -1)"
  wait_for framed || fail "the window manager did not frame the stand-in"
  # The window manager gives the new window the keyboard.
  stand_in_active() { [ "$(active)" = "$stand_in" ]; }
  wait_for stand_in_active || fail "the stand-in has no keyboard: $(active) is active"
}

# Opens the panel with Return on the stand-in and checks its frame against the stand-in's and the work
# area; `side` is under, above, left or right of the stand-in, or over it at the work area's height less 12.
# The panel takes the keyboard.
open_panel() {
  local side="$1" shot_name="$2"
  xdotool key Return
  wait_for panel_shown || fail "Return on the stand-in opened no panel"
  panel="$(panel_window)"
  panel_active() { [ "$(active)" = "$panel" ]; }
  wait_for panel_active || fail "the panel took no keyboard: $(active) is active"
  # Settled where the window manager has it.
  sleep 0.5
  read -r sl st sr sb < <(frame_of "$stand_in")
  read -r pl pt pr pb < <(frame_of "$panel")
  shot "$shot_name"
  echo "stand-in $sl,$st-$sr,$sb; panel $pl,$pt-$pr,$pb ($((pr - pl))x$((pb - pt))); work area $area_left,$area_top-$area_right,$area_bottom"
  [ "$pl" -ge $((area_left + 6)) ] && [ "$pt" -ge $((area_top + 6)) ] && [ "$pr" -le $((area_right - 6)) ] &&
    [ "$pb" -le $((area_bottom - 6)) ] || fail "the panel does not lie 6 inside the work area"
  if [ "$side" = over ]; then
    [ $((pb - pt)) -eq $((area_height - 12)) ] || fail "over the stand-in, the panel is $((pb - pt)) high"
    return
  fi
  [ "$pr" -le "$sl" ] || [ "$pl" -ge "$sr" ] || [ "$pb" -le "$st" ] || [ "$pt" -ge "$sb" ] ||
    fail "the panel lies over the stand-in"
  case "$side" in
    under) [ "$pt" -eq $((sb + 6)) ] || fail "the panel's top is $pt, not 6 under the stand-in's frame ($sb)" ;;
    above) [ "$pb" -eq $((st - 6)) ] || fail "the panel's bottom is $pb, not 6 above the stand-in's frame ($st)" ;;
    right) [ "$pl" -eq $((sr + 6)) ] || fail "the panel's left is $pl, not 6 right of the stand-in's frame ($sr)" ;;
    left) [ "$pr" -eq $((sl - 6)) ] || fail "the panel's right is $pr, not 6 left of the stand-in's frame ($sl)" ;;
  esac
}

close_panel() {
  xdotool key Escape
  wait_for panel_hidden || fail "Escape did not close the panel"
  stand_in_active() { [ "$(active)" = "$stand_in" ]; }
  wait_for stand_in_active || fail "the keyboard did not go back to the stand-in: $(active) is active"
}

start
read -r sl st sr sb < <(frame_of "$stand_in")
shot 01-stand-in
[ "$sr" -eq "$area_right" ] && [ "$st" -eq "$area_top" ] ||
  fail "the stand-in's frame $sl,$st-$sr,$sb is not in the top right corner of the work area"
open_panel "$first_side" 02-panel
# The first Tab stop of the panel has the keyboard: Tab goes on from it.
xdotool key Tab
shot 03-tab
close_panel
shot 04-closed

# Where the room under and above it is short, the panel goes beside it: the left middle of the screen.
# (The window manager keeps a client moved by another client where it was asked, its frame round it.)
xdotool windowmove "$stand_in" $((area_left + 1)) $((area_top + area_height / 2 - 30))
moved() { read -r l _ _ _ < <(frame_of "$stand_in"); [ "$l" -eq "$area_left" ]; }
wait_for moved || fail "the stand-in did not move"
xdotool windowactivate --sync "$stand_in"
open_panel right 05-panel-beside
close_panel

# The middle of the screen.
xdotool windowmove "$stand_in" $((area_left + area_width / 2 - 100)) $((area_top + area_height / 2 - 30))
centred() { read -r l _ _ _ < <(frame_of "$stand_in"); [ "$l" -ne "$area_left" ]; }
wait_for centred || fail "the stand-in did not move"
xdotool windowactivate --sync "$stand_in"
open_panel "$middle_side" 06-panel-in-the-middle
close_panel

# Ctrl+Q in the panel ends the program.
read -r sl st _ _ < <(frame_of "$stand_in")
left_at="$sl $st"
xdotool key Return
wait_for panel_shown || fail "the panel did not open again"
xdotool key ctrl+q
wait_for_end "$program_pid" || fail "Ctrl+Q did not end the program"
program_pid=""
[ "$end_status" -eq 0 ] || fail "the program ended with status $end_status"

# The next start opens the stand-in where the user left it.
start
read -r sl st _ _ < <(frame_of "$stand_in")
shot 07-restarted
[ "$sl $st" = "$left_at" ] || fail "the stand-in came back at $sl $st, not where it was left ($left_at)"
echo "ok: the stand-in and its panel keep to the work area and off each other"
