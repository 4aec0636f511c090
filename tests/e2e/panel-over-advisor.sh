# Sourced, after program-session.sh, by the scripts that bring the real program's panel over its Usage Advisor
# under a window manager: with a tray host ("tray": trayer at the top right) or without one ("stand-in"). Reads
# `program`, `shots`, `name` and `mode`; `start_program` sets `program_pid`, and `tray_pid` or `stand_in`, and
# `start_again` `second_pid` while the second copy runs: `end_session "$second_pid" "$program_pid" "$tray_pid"`
# ends them. The windows as the window manager tells of them, their frames against the panel's, and the
# keyboard as a screen reader follows it.
atspi="$(dirname "${BASH_SOURCE[0]}")/atspi-client.py"
tray_pid=""
program_pid=""
second_pid=""
stand_in=""
advisor=""
rm -f "$shots/$name-tab.log"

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
panel_hidden() { [ -z "$(panel_window)" ]; }
active_is() { [ "$(active)" = "$1" ]; }
# Whether two rectangles "left top right bottom" (right and bottom exclusive) meet.
rectangles_meet() {
  local al at ar ab bl bt br bb
  read -r al at ar ab <<<"$1"
  read -r bl bt br bb <<<"$2"
  [ "$al" -lt "$br" ] && [ "$bl" -lt "$ar" ] && [ "$at" -lt "$bb" ] && [ "$bt" -lt "$ab" ]
}
# Whether the shown panel's frame lies over part of window $1, under the panel in the stacking order.
covered_by_panel() {
  local panel order at_panel at_window
  panel="$(panel_window)"
  [ -n "$panel" ] && rectangles_meet "$(frame_of "$panel")" "$(frame_of "$1")" || return 1
  order="$(stacking)"
  at_panel="$(echo "$order" | grep -nx "$panel" | cut -d: -f1)"
  at_window="$(echo "$order" | grep -nx "$1" | cut -d: -f1)"
  # A panel the window manager does not stack lies over every window it manages.
  [ -z "$at_panel" ] || [ -z "$at_window" ] || [ "$at_panel" -gt "$at_window" ]
}
# The element of the active window named $1, or without it the focused one, as JSON with its extents.
element() { "$atspi" element "$program_pid" "$@"; }
# Whether the element given as JSON is named $2 and in each state that follows (checked).
element_is() {
  python3 -c 'import json, sys; e = json.load(sys.stdin); sys.exit(e["name"] != sys.argv[1] or
    any(state not in e["states"] for state in sys.argv[2:]))' "${@:2}" <<<"$1"
}
# An element's place on screen, "left top right bottom", from its JSON.
place_of() {
  python3 -c 'import json, sys; x, y, w, h = json.load(sys.stdin)["extents"]; print(x, y, x + w, y + h)' <<<"$1"
}
# Whether the panel lies over the element given as JSON.
under_panel() { panel_shown && rectangles_meet "$(frame_of "$(panel_window)")" "$(place_of "$1")"; }
# Tab, or the key $2 (shift+Tab), to the control named $1.
tab_to() {
  "$atspi" tab-to "$program_pid" "$1" 80 ${2:+"$2"} >> "$shots/$name-tab.log" ||
    fail "${2:-Tab} did not reach \"$1\": $(tail -3 "$shots/$name-tab.log" | tr '\n' ' ')"
}
click_at() { xdotool mousemove "$1" "$2" click 1; }

# Starts the program ($@: what goes before it on its command line, such as `env` and variables) beside its
# status item: the icon docked in trayer, or the stand-in window, which the window manager gives the keyboard.
start_program() {
  if [ "$mode" = tray ]; then
    trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
      --transparent false &
    tray_pid=$!
    tray_up() { xwininfo -root -tree | grep -q '"panel": ("panel" "trayer")'; }
    wait_for tray_up || fail "trayer did not start"
  fi
  "$@" "$program" > "$shots/$name-program.log" 2>&1 &
  program_pid=$!
  if [ "$mode" = tray ]; then
    # The icon's window inside the dock: "0xID "Tidewatcher": (...)  WxH+x+y  +absX+absY".
    icon() { xwininfo -root -tree | grep '"Tidewatcher": ("tidewatcher"' | head -1; }
    docked() { icon | grep -qE ' (1[6-9]|[2-9][0-9])x[0-9]+\+'; }
    wait_for docked || fail "the icon did not dock"
    read -r icon_x icon_y < <(icon | sed -E 's/.* +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2/')
  else
    stand_in_shown() { [ -n "$(windows | head -1)" ]; }
    wait_for stand_in_shown || fail "no stand-in window appeared"
    stand_in="$(windows | head -1)"
    wait_for active_is "$stand_in" || fail "the stand-in has no keyboard: $(active) is active"
  fi
}
click_status() { click_at $((icon_x + 8)) $((icon_y + 8)); }

# Opens the panel from its status item with the keyboard in it: from the icon, which opens it without the
# keyboard, a click in its margin gives it; the stand-in has the keyboard, and Return on it opens the panel.
open_panel_with_keyboard() {
  if [ "$mode" = tray ]; then
    click_status
    wait_for panel_shown || fail "a click on the icon opened no panel"
    local pl pt
    read -r pl pt _ _ < <(frame_of "$(panel_window)")
    click_at $((pl + 8)) $((pt + 8))
  else
    xdotool key Return
    wait_for panel_shown || fail "Return on the stand-in opened no panel"
  fi
  panel_active() { active_is "$(panel_window)"; }
  wait_for panel_active || fail "the panel has no keyboard: $(active) is active"
}

# From the open panel with the keyboard: Tab to Usage Advisor (or the control $1 that opens it) and Return; the
# advisor comes forward with the keyboard, and the panel goes. Sets `advisor`.
open_advisor() {
  tab_to "${1:-Usage Advisor}"
  xdotool key Return
  advisor_shown() { [ -n "$(named 'Usage Advisor')" ]; }
  wait_for advisor_shown || fail "Return on ${1:-Usage Advisor} opened no window"
  advisor="$(named 'Usage Advisor')"
  wait_for active_is "$advisor" || fail "the Usage Advisor has no keyboard: $(active) is active"
  panel_shown && fail "the panel stayed as the Usage Advisor came forward"
  return 0
}

# The program started again while it runs: the second copy explains why it ends, with the keyboard, and the
# running copy shows its panel; Return closes the explanation and ends the second copy.
start_again() {
  "$@" "$program" > "$shots/$name-second.log" 2>&1 &
  second_pid=$!
  explanation_active() { [ -n "$(xdotool search --onlyvisible --pid "$second_pid" 2>/dev/null |
    grep -x "$(active)")" ]; }
  wait_for explanation_active || wait_for explanation_active || fail "the second start explained nothing"
  shot second-start
  xdotool key Return
  wait_for_end "$second_pid" || fail "Return did not close the second copy's explanation"
  second_pid=""
  wait_for panel_shown || fail "the second start showed no panel"
}
