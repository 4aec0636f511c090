#!/usr/bin/env bash
# The real program under a window manager, as a user who keeps the live panel open beside the Usage Advisor meets
# it: the advisor has the keyboard on its recording switch, and the panel comes over it, opened from the icon
# ("tray", with a tray host) or, without one ("stand-in"), from the stand-in by Alt+Tab and Return, and the
# advisor given back the keyboard by Alt+Tab. The switch then lies under the panel: Space closes the panel and
# does nothing else, and recording stays on. Without a tray the same holds once a second start showed the panel
# and its explanation, closed, gave the advisor back the keyboard. A click on a period in sight beside the panel,
# and a key there, leave the panel open and act.
# Run under `with-own-display.sh WxH dbus-run-session`, with-window-manager.sh and
# with-accessibility-bus.sh (the keyboard is followed as a screen reader hears it). $5 "12pt-de": the desktop's
# font at 12 pt, as KDE's settings give it, and German. Screenshots go to $2/$3-*.png.
set -euo pipefail
program="$1"
shots="$2"
name="$3"
mode="$4"
desktop="${5:-}"
mkdir -p "$shots"
shots_prefix="$shots/$name"
source "$(dirname "$0")/program-session.sh"
source "$(dirname "$0")/panel-over-advisor.sh"
trap 'end_session "$second_pid" "$program_pid" "$tray_pid"' EXIT

# How the program is started: the desktop's font and language, where asked for.
launch=(env)
if [ "$desktop" = 12pt-de ]; then
  mkdir -p "$XDG_CONFIG_HOME"
  printf '[General]\nfont=DejaVu Sans,12,-1,5,50,0,0,0,0,0\n' > "$XDG_CONFIG_HOME/kdeglobals"
  launch+=(XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8)
fi
settings="$XDG_CONFIG_HOME/tidewatcher/tidewatcher.conf"

# The panel over the advisor, which has the keyboard.
panel_over_advisor() {
  if [ "$mode" = tray ]; then
    # The panel opens without the keyboard: the advisor keeps it.
    click_status
  else
    xdotool key alt+Tab
    wait_for active_is "$stand_in" || fail "Alt+Tab did not reach the stand-in: $(active) is active"
    xdotool key Return
    panel_active() { active_is "$(panel_window)"; }
    wait_for panel_active || fail "Return on the stand-in opened no panel with the keyboard: $(active) is active"
    # Past the stand-in, the window before it.
    xdotool keydown alt key Tab key Tab keyup alt
  fi
  wait_for panel_shown || fail "the panel did not open"
  wait_for active_is "$advisor" || fail "the advisor has no keyboard: $(active) is active"
}

# The keyboard is on the recording switch, under the panel: Space closes the panel and switches nothing.
space_under_panel() {
  local focused
  panel_shown || fail "the panel went before Space"
  focused="$(element)"
  element_is "$focused" "Record Usage History" checked || fail "the keyboard is not on the switch, on: $focused"
  under_panel "$focused" || fail "the panel leaves the switch in sight: $focused"
  shot "$1-under-panel"
  xdotool key space
  wait_for panel_hidden || fail "Space on the switch under the panel left the panel open"
  # The next key is handled after the Space, its release included: once it moved the focus, the Space is
  # through.
  tab_to "Include app usage"
  shot "$1-after-space"
  element_is "$(element "Record Usage History")" "Record Usage History" checked || fail "Space switched recording off"
  [ -f "$settings" ] && grep -q '^recordHistory=false' "$settings" && fail "recording is stored as off"
  tab_to "Record Usage History" shift+Tab
}

start_program "${launch[@]}"
open_panel_with_keyboard
open_advisor
# The recording switch is before the period, where the advisor opens with the keyboard.
tab_to "Record Usage History" shift+Tab

panel_over_advisor
space_under_panel 01

if [ "$mode" = stand-in ]; then
  start_again "${launch[@]}"
  wait_for active_is "$advisor" || fail "the explanation closed gave the advisor no keyboard: $(active) is active"
  space_under_panel 02
fi

# A period in sight beside the panel: a click chooses it, and Right the next one; the panel stays.
panel_over_advisor
period=""
for choice in "7 days" "30 days" "90 days" "1 year"; do
  found="$(element "$choice")"
  if ! under_panel "$found"; then
    period="$choice"
    break
  fi
done
if [ -z "$period" ]; then
  echo "no period lies in sight beside the panel here"
else
  read -r l t r b < <(place_of "$found")
  click_at $(((l + r) / 2)) $(((t + b) / 2))
  chosen() { element_is "$(element)" "$period" checked; }
  wait_for chosen || fail "a click on \"$period\" did not choose it: $(element)"
  panel_shown || fail "a click on \"$period\" closed the panel"
  xdotool key Right
  moved_on() { ! element_is "$(element)" "$period"; }
  wait_for moved_on || fail "Right on \"$period\" did nothing"
  panel_shown || fail "Right on \"$period\", in sight, closed the panel"
  shot 03-period
fi
echo "ok: a key under the panel only closed it; recording stayed on"
