#!/usr/bin/env bash
# The real program in a headless Wayland session with Xwayland and a session bus, as a user starts it
# there (no platform chosen): on sway with swaybar as the tray, on mutter and on kwin_wayland with a
# bare StatusNotifierWatcher standing in for the shell's tray. The host's click arrives as Activate(x, y)
# on the program's item, at the tray's corner; the panel's frame, as the compositor placed it, must
# lie inside the screen, and on sway hang by that point. Screenshots go to ARTIFACTS/wayland-*.png.
# Usage: panel-wayland.sh PROGRAM WATCHER sway|mutter|kwin ARTIFACTS. Exits 77 (skipped) where the
# compositor or its tools are missing or it cannot start.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wayland-session.sh"

if [ "${1:-}" != --session ]; then
  program="$1" watcher="$2" compositor="$3" artifacts="$4"
  needs=(xdotool xwininfo import)
  [ "$compositor" = sway ] && needs+=(swaybar)
  need_tools "$compositor" "${needs[@]}"
  mkdir -p "$artifacts"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  status=0
  run_session tw-panel-e2e "$work" "$artifacts/wayland-$compositor.log" "$here/panel-wayland.sh" --session \
    "$program" "$watcher" "$compositor" "$work" || status=$?
  cp "$work"/*.png "$artifacts/" 2>/dev/null || true
  cat "$artifacts/wayland-$compositor.log"
  exit "$status"
fi

program="$2" watcher="$3" compositor="$4"
session_setup "$5"
watcher_up() { on_bus org.kde.StatusNotifierWatcher; }
item_name() { bus_names | grep -m1 '^org.kde.StatusNotifierItem-'; }

width=1366 height=768
case "$compositor" in
  sway)
    # swaybar's icons sit at the right end of the bar at the bottom.
    click_x=$((width - 12)) click_y=$((height - 9))
    SWAY_EXTRA='bar {
  position bottom
  tray_output *
  status_command while echo Tidewatcher test; do sleep 60; done
}'
    ;;
  mutter)
    # GNOME's tray icons sit at the right end of its top bar.
    click_x=$((width - 40)) click_y=14
    ;;
  kwin)
    # Plasma's system tray sits at the right end of its bottom panel.
    click_x=$((width - 80)) click_y=$((height - 20))
    ;;
esac
start_compositor "$compositor" "$width" "$height"
if [ "$compositor" = sway ]; then
  wait_for watcher_up || { cat "$work/compositor.log" >&2; fail "swaybar's tray took no watcher name"; }
else
  "$watcher" >"$work/watcher.out" 2>&1 &
  started $!
  wait_for watcher_up || fail "the stand-in watcher did not start"
fi

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
started "$program_pid"
wait_for item_name >/dev/null || { cat "$work/program.log" >&2; fail "the program exported no StatusNotifierItem"; }
item="$(item_name)"
echo "item: $item"
sleep 1
shot() {
  import -display "$DISPLAY" -window root "$work/wayland-$compositor-$1.png" 2>/dev/null || true
  [ "$compositor" = sway ] && command -v grim >/dev/null && grim "$work/wayland-$compositor-$1-grim.png" 2>/dev/null
  true
}
panel_window() { xdotool search --onlyvisible --name '^Tidewatcher$' 2>/dev/null | head -1; }
panel_shown() { [ -n "$(panel_window)" ]; }
shot 01-status

# The host's click.
dbus-send --session --type=method_call --dest="$item" /StatusNotifierItem org.kde.StatusNotifierItem.Activate \
  int32:$click_x int32:$click_y
wait_for panel_shown || { cat "$work/program.log" >&2; fail "Activate did not open the panel"; }
sleep 1
window="$(panel_window)"
eval "$(xdotool getwindowgeometry --shell "$window")"
shot 02-panel
echo "screen ${width}x${height}; click ($click_x, $click_y); panel at ($X, $Y), ${WIDTH}x${HEIGHT}"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le $width ] && [ $((Y + HEIGHT)) -le $height ] ||
  fail "the panel spans x $X..$((X + WIDTH)), y $Y..$((Y + HEIGHT)) on a ${width}x${height} screen"
if [ "$compositor" = sway ]; then
  # By the icon: its bottom 6 over the click, its right edge 6 inside the screen.
  [ $((Y + HEIGHT)) -eq $((click_y - 6)) ] && [ $((X + WIDTH)) -eq $((width - 6)) ] ||
    fail "the panel does not hang by the icon"
fi
echo "PASS $compositor"
