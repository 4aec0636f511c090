#!/usr/bin/env bash
# The real program under a window manager: what the Usage Advisor opens while the panel is up comes over
# it with the keyboard. The Usage Advisor is opened from the panel; then, with a tray host ("tray"), the
# panel opens again from the icon, or, without one ("stand-in"), a second start shows it; either way it
# covers most of the advisor. A click on the advisor's uncovered title bar, then Tab to Share Report
# ("tray") or Delete History… ("stand-in") and Return: the sheet or confirmation shows, has the keyboard,
# and no panel lies over it; Escape closes it.
# Run under `xvfb-run -a -s "-screen 0 WxHx24" dbus-run-session`, with-window-manager.sh and
# with-accessibility-bus.sh (Tab is followed as a screen reader hears it). Screenshots go to $2/$3-*.png.
set -euo pipefail
program="$1"
shots="$2"
name="$3"
mode="$4"
mkdir -p "$shots"
shots_prefix="$shots/$name"
rm -f "$shots/$name-tab.log"
source "$(dirname "$0")/program-session.sh"
atspi="$(dirname "$0")/atspi-client.py"
wait_for_seconds=30
tray_pid=""
program_pid=""
second_pid=""
trap 'end_session "$second_pid" "$program_pid" "$tray_pid"' EXIT

windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true; }
# A window's title as its window manager writes it, the program's name after it.
title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# The shown window whose title begins with $1.
named() {
  local w
  for w in $(windows); do
    case "$(title_of "$w")" in "$1"*) echo "$w" && return ;; esac
  done
}
# The panel: the program's one utility window.
panel_window() {
  local w
  for w in $(windows); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_UTILITY && echo "$w" && return
  done
  return 0
}
panel_shown() { [ -n "$(panel_window)" ]; }
# The height of a window's title bar: the top of the frame its window manager set.
title_height_of() { xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ' | cut -d, -f3; }
# Whether the shown panel's frame lies over part of window $1, under the panel in the stacking order.
covered_by_panel() {
  local panel order at_panel at_window
  panel="$(panel_window)"
  [ -n "$panel" ] || return 1
  read -r pl pt pr pb < <(frame_of "$panel")
  read -r wl wt wr wb < <(frame_of "$1")
  [ "$pl" -lt "$wr" ] && [ "$wl" -lt "$pr" ] && [ "$pt" -lt "$wb" ] && [ "$wt" -lt "$pb" ] || return 1
  order="$(stacking)"
  at_panel="$(echo "$order" | grep -nx "$panel" | cut -d: -f1)"
  at_window="$(echo "$order" | grep -nx "$1" | cut -d: -f1)"
  # A panel the window manager does not stack lies over every window it manages.
  [ -z "$at_panel" ] || [ -z "$at_window" ] || [ "$at_panel" -gt "$at_window" ]
}
tab_to() {
  "$atspi" tab-to "$program_pid" "$1" 80 >> "$shots/$name-tab.log" ||
    fail "Tab did not reach \"$1\": $(tail -3 "$shots/$name-tab.log" | tr '\n' ' ')"
}
click_at() { xdotool mousemove "$1" "$2" click 1; }

if [ "$mode" = tray ]; then
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
    --transparent false &
  tray_pid=$!
  tray_up() { xwininfo -root -tree | grep -q '"panel": ("panel" "trayer")'; }
  wait_for tray_up || fail "trayer did not start"
fi
"$program" > "$shots/$name-program.log" 2>&1 &
program_pid=$!
if [ "$mode" = tray ]; then
  # The icon's window inside the dock: "0xID "Tidewatcher": (...)  WxH+x+y  +absX+absY".
  icon() { xwininfo -root -tree | grep '"Tidewatcher": ("tidewatcher"' | head -1; }
  docked() { icon | grep -qE ' (1[6-9]|[2-9][0-9])x[0-9]+\+'; }
  wait_for docked || fail "the icon did not dock"
  read -r icon_x icon_y < <(icon | sed -E 's/.* +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2/')
  click_status() { click_at $((icon_x + 8)) $((icon_y + 8)); }
  click_status
  wait_for panel_shown || fail "a click on the icon opened no panel"
  # The panel opens without the keyboard: a click in its margin gives it.
  read -r pl pt _ _ < <(frame_of "$(panel_window)")
  click_at $((pl + 8)) $((pt + 8))
else
  stand_in_shown() { [ -n "$(windows | head -1)" ]; }
  wait_for stand_in_shown || fail "no stand-in window appeared"
  stand_in="$(windows | head -1)"
  stand_in_active() { [ "$(active)" = "$stand_in" ]; }
  wait_for stand_in_active || fail "the stand-in has no keyboard: $(active) is active"
  xdotool key Return
  wait_for panel_shown || fail "Return on the stand-in opened no panel"
fi
panel_active() { [ "$(active)" = "$(panel_window)" ]; }
wait_for panel_active || fail "the panel has no keyboard: $(active) is active"
# The panel tells the CPU's load once two readings are in: from then the history holds time to report,
# and Share Report has a report to share.
read -r pl pt _ _ < <(frame_of "$(panel_window)")
measured() { "$atspi" tree "$program_pid" Tidewatcher "$pl" "$pt" 2>/dev/null | grep -qE '"name": "[^"]*User [0-9<>]'; }
wait_for measured || fail "the panel never told the CPU's load"
shot 01-panel
tab_to "Usage Advisor"
xdotool key Return
advisor_shown() { [ -n "$(named 'Usage Advisor')" ]; }
wait_for advisor_shown || fail "Return on Usage Advisor opened no window"
advisor="$(named 'Usage Advisor')"
advisor_active() { [ "$(active)" = "$advisor" ]; }
wait_for advisor_active || fail "the Usage Advisor has no keyboard: $(active) is active"
panel_shown && fail "the panel stayed as the Usage Advisor came forward"

# The panel comes back over the advisor: from the icon, or from a second start of the program.
if [ "$mode" = tray ]; then
  click_status
else
  "$program" > "$shots/$name-second.log" 2>&1 &
  second_pid=$!
  # The second copy explains why it ends, with the keyboard; Return closes the explanation.
  explanation_active() { [ -n "$(xdotool search --onlyvisible --pid "$second_pid" 2>/dev/null |
    grep -x "$(active)")" ]; }
  wait_for explanation_active || wait_for explanation_active || fail "the second start explained nothing"
  shot 02-second-start
  xdotool key Return
  wait_for_end "$second_pid" || fail "Return did not close the second copy's explanation"
  second_pid=""
fi
wait_for panel_shown || fail "the panel did not open again"
covered_by_panel "$advisor" || fail "the panel lies nowhere over the Usage Advisor"
shot 03-panel-over-advisor

# A click on the advisor's title bar where the panel leaves it, midway along that strip.
read -r al at ar _ < <(frame_of "$advisor")
read -r pl _ pr _ < <(frame_of "$(panel_window)")
if [ $((pl - al)) -ge $((ar - pr)) ]; then strip_left=$al strip_right=$pl; else strip_left=$pr strip_right=$ar; fi
[ $((strip_right - strip_left)) -ge 40 ] || fail "the panel leaves no strip of the advisor's title bar"
click_at $(((strip_left + strip_right) / 2)) $((at + $(title_height_of "$advisor") / 2))
wait_for advisor_active || fail "a click on its title bar gave the advisor no keyboard: $(active) is active"

if [ "$mode" = tray ]; then
  control="Share Report"
  opened="Share Report"
else
  control="Delete History…"
  opened="Delete all recorded usage history?"
fi
tab_to "$control"
xdotool key Return
dialog_shown() { [ -n "$(named "$opened")" ]; }
wait_for dialog_shown || fail "Return on $control opened nothing"
dialog="$(named "$opened")"
dialog_active() { [ "$(active)" = "$dialog" ]; }
wait_for dialog_active || fail "what $control opened has no keyboard: $(active) is active"
# The panel goes before the dialog comes forward: by the time the dialog has the keyboard, it is seen.
covered_by_panel "$dialog" && fail "what $control opened lies under the panel, with the keyboard"
shot 04-opened
xdotool key Escape
dialog_closed() { [ -z "$(named "$opened")" ]; }
wait_for dialog_closed || fail "Escape did not close what $control opened"
wait_for advisor_active || fail "closed, it gave the advisor no keyboard: $(active) is active"
shot 05-closed
echo "ok: $control opened over the panel's place with the keyboard"
