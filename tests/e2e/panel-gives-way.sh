#!/usr/bin/env bash
# The real program under a window manager: what the Usage Advisor opens while the panel is up comes over it with
# the keyboard. The Usage Advisor is opened from the panel and moved to the screen's side away from where the panel
# opens, and the keyboard walks to Share Report ("tray", with a tray host) or Delete History… ("stand-in", without
# one). Then the panel comes back over most of the advisor: from the icon, where a click on the advisor's title bar
# where the panel leaves it gives the advisor back the keyboard and leaves the panel open, or from a second start,
# whose explanation closed gives the advisor the keyboard. The control lies in sight, beside the panel: Return on it
# shows the sheet or confirmation, with the keyboard, and no panel lies over it; Escape closes it.
# Run under `with-own-display.sh WxH dbus-run-session`, with-window-manager.sh and
# with-accessibility-bus.sh (the keyboard is followed as a screen reader hears it). Screenshots go to $2/$3-*.png.
set -euo pipefail
program="$1"
shots="$2"
name="$3"
mode="$4"
mkdir -p "$shots"
shots_prefix="$shots/$name"
source "$(dirname "$0")/program-session.sh"
source "$(dirname "$0")/panel-over-advisor.sh"
wait_for_seconds=30
trap 'end_session "$second_pid" "$program_pid" "$tray_pid"' EXIT

start_program
open_panel_with_keyboard
# The panel tells the CPU's load once two readings are in: from then the history holds time to report,
# and Share Report has a report to share.
read -r pl pt _ _ < <(frame_of "$(panel_window)")
measured() { "$atspi" tree "$program_pid" Tidewatcher "$pl" "$pt" 2>/dev/null | grep -qE '"name": "[^"]*User [0-9<>]'; }
wait_for measured || fail "the panel never told the CPU's load"
shot 01-panel
open_advisor

# The icon and the stand-in are at the top right, and the panel opens by them: Share Report, in the advisor's
# header, comes beside the panel with the advisor at the left edge; Delete History…, at its right, with the advisor
# at the right edge.
read -r area_left _ area_width _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //' | tr -d ',' | cut -d' ' -f1-4)
read -r al at ar _ < <(frame_of "$advisor")
if [ "$mode" = tray ]; then
  control="Share Report"
  opened="Share Report"
  to="$area_left"
else
  control="Delete History…"
  opened="Delete all recorded usage history?"
  to=$((area_left + area_width - (ar - al)))
fi
xdotool windowmove "$advisor" "$to" "$at"
moved() { read -r l _ _ _ < <(frame_of "$advisor"); [ "$l" -ne "$al" ]; }
[ "$to" -eq "$al" ] || wait_for moved || fail "the advisor did not move"
tab_to "$control"

# The panel comes back over the advisor: from the icon, or from a second start of the program.
if [ "$mode" = tray ]; then
  click_status
  wait_for panel_shown || fail "the panel did not open again"
  covered_by_panel "$advisor" || fail "the panel lies nowhere over the Usage Advisor"
  # A click on the advisor's title bar where the panel leaves it, midway along that strip.
  read -r al at ar _ < <(frame_of "$advisor")
  read -r pl _ pr _ < <(frame_of "$(panel_window)")
  if [ $((pl - al)) -ge $((ar - pr)) ]; then strip_left=$al strip_right=$pl; else strip_left=$pr strip_right=$ar; fi
  [ $((strip_right - strip_left)) -ge 40 ] || fail "the panel leaves no strip of the advisor's title bar"
  title_height="$(xprop -id "$advisor" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ' | cut -d, -f3)"
  click_at $(((strip_left + strip_right) / 2)) $((at + title_height / 2))
  wait_for active_is "$advisor" || fail "a click on its title bar gave the advisor no keyboard: $(active) is active"
  panel_shown || fail "a click on the advisor's title bar closed the panel"
else
  start_again
  covered_by_panel "$advisor" || fail "the panel lies nowhere over the Usage Advisor"
  wait_for active_is "$advisor" || fail "the explanation closed gave the advisor no keyboard: $(active) is active"
fi
shot 03-panel-over-advisor
focused="$(element)"
element_is "$focused" "$control" || fail "the keyboard is not on $control: $focused"
under_panel "$focused" && fail "$control lies under the panel: $focused"

xdotool key Return
dialog_shown() { [ -n "$(named "$opened")" ]; }
wait_for dialog_shown || fail "Return on $control opened nothing"
dialog="$(named "$opened")"
wait_for active_is "$dialog" || fail "what $control opened has no keyboard: $(active) is active"
# The panel goes before the dialog comes forward: by the time the dialog has the keyboard, it is seen.
covered_by_panel "$dialog" && fail "what $control opened lies under the panel, with the keyboard"
shot 04-opened
xdotool key Escape
dialog_closed() { [ -z "$(named "$opened")" ]; }
wait_for dialog_closed || fail "Escape did not close what $control opened"
wait_for active_is "$advisor" || fail "closed, it gave the advisor no keyboard: $(active) is active"
shot 05-closed
echo "ok: $control opened over the panel's place with the keyboard"
