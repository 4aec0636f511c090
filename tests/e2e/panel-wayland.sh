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
skip() { echo "SKIPPED: $*" >&2; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "${1:-}" != --session ]; then
  program="$1" watcher="$2" compositor="$3" artifacts="$4"
  needs=(dbus-run-session dbus-send Xwayland xdotool xwininfo import)
  case "$compositor" in
    sway) needs+=(sway swaybar) ;;
    mutter) needs+=(mutter) ;;
    kwin) needs+=(kwin_wayland) ;;
  esac
  for tool in "${needs[@]}"; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
  mkdir -p "$artifacts"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  chmod 755 "$work"
  run=(env -i PATH="$PATH" HOME="$work" LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC)
  # sway refuses to run as root: the session runs as a throwaway user when the test runs as root.
  if [ "$(id -u)" -eq 0 ]; then
    user=tw-panel-e2e
    id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
      skip "no throwaway user can be made"
    chown "$user" "$work"
    run=(runuser -u "$user" -- "${run[@]}")
  fi
  status=0
  "${run[@]}" dbus-run-session -- bash "$here/panel-wayland.sh" --session "$program" "$watcher" "$compositor" \
    "$work" >"$artifacts/wayland-$compositor.log" 2>&1 || status=$?
  cp "$work"/*.png "$artifacts/" 2>/dev/null || true
  cat "$artifacts/wayland-$compositor.log"
  exit "$status"
fi

program="$2" watcher="$3" compositor="$4" work="$5"
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
# Polls for up to 20 s.
wait_for() {
  for _ in $(seq 200); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
wayland_socket() { ls "$XDG_RUNTIME_DIR" 2>/dev/null | grep -E '^wayland-[0-9]+$' | head -1; }
has_socket() { [ -n "$(wayland_socket)" ]; }
xwayland_display() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -x Xwayland); do
    tr '\0' '\n' <"/proc/$pid/cmdline" | grep -m1 -E '^:[0-9]+$' && return 0
  done
  return 1
}
bus_names() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames |
    grep -o '"[^"]*"' | tr -d '"'
}
watcher_up() { bus_names | grep -qx org.kde.StatusNotifierWatcher; }
item_name() { bus_names | grep -m1 '^org.kde.StatusNotifierItem-'; }

width=1366 height=768
case "$compositor" in
  sway)
    cat >"$work/sway.conf" <<CONF
xwayland force
output HEADLESS-1 resolution ${width}x${height}
default_border none
bar {
  position bottom
  tray_output *
  status_command while echo Tidewatcher test; do sleep 60; done
}
CONF
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" >"$work/compositor.log" 2>&1 &
    pids+=($!)
    export XDG_CURRENT_DESKTOP=sway
    # swaybar's icons sit at the right end of the bar at the bottom.
    click_x=$((width - 12)) click_y=$((height - 9))
    ;;
  mutter)
    mutter --headless --virtual-monitor ${width}x${height} --wayland >"$work/compositor.log" 2>&1 &
    pids+=($!)
    export XDG_CURRENT_DESKTOP=GNOME
    # GNOME's tray icons sit at the right end of its top bar.
    click_x=$((width - 40)) click_y=14
    ;;
  kwin)
    # kwin_wayland carries a file capability that a container may not grant; a copy without it runs.
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    "$work/kwin_wayland" --virtual --xwayland --width $width --height $height >"$work/compositor.log" 2>&1 &
    pids+=($!)
    export XDG_CURRENT_DESKTOP=KDE
    # Plasma's system tray sits at the right end of its bottom panel.
    click_x=$((width - 80)) click_y=$((height - 20))
    ;;
esac
if ! wait_for has_socket; then
  cat "$work/compositor.log" >&2
  skip "$compositor did not start here"
fi
export WAYLAND_DISPLAY="$(wayland_socket)" XDG_SESSION_TYPE=wayland
if [ "$compositor" = sway ]; then
  sway_socket() { ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1; }
  wait_for sway_socket >/dev/null || fail "sway's IPC socket did not appear"
  export SWAYSOCK="$(sway_socket)"
  wait_for watcher_up || { cat "$work/compositor.log" >&2; fail "swaybar's tray took no watcher name"; }
else
  "$watcher" >"$work/watcher.out" 2>&1 &
  pids+=($!)
  wait_for watcher_up || fail "the stand-in watcher did not start"
fi
# mutter starts Xwayland when the first X client comes; the others at start.
mutter_display() { grep -o 'Using public X11 display :[0-9]*' "$work/compositor.log" | grep -o ':[0-9]*$'; }
if [ "$compositor" = mutter ]; then
  wait_for mutter_display >/dev/null && export DISPLAY="$(mutter_display)"
  # mutter's Xwayland admits the clients that hold its cookie.
  XAUTHORITY="$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)" && export XAUTHORITY
else
  wait_for xwayland_display >/dev/null && export DISPLAY="$(xwayland_display)"
fi
[ -n "${DISPLAY:-}" ] || { cat "$work/compositor.log" >&2; skip "$compositor started no Xwayland"; }

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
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
