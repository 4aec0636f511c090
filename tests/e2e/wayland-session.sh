# Sourced by the Wayland end-to-end runs (panel-wayland.sh, presence.sh and their session halves):
# a headless compositor with Xwayland inside its own session bus, as a throwaway user when the test
# runs as root (sway refuses root).

skip() { echo "SKIPPED: $*" >&2; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# The tools each compositor needs, beyond the run's own; skips where one is missing.
need_tools() {
  local compositor="$1" tool
  shift
  local needs=(dbus-run-session dbus-send Xwayland "$@")
  case "$compositor" in
    sway) needs+=(sway swaymsg) ;;
    mutter) needs+=(mutter) ;;
    gnome) needs+=(gnome-shell gsettings dbus-daemon) ;;
    kwin) needs+=(kwin_wayland) ;;
  esac
  for tool in "${needs[@]}"; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
}

# Runs `bash SCRIPT ARGS...` in a clean environment with HOME=WORK inside its own session bus, as
# USER when run as root; its output goes to LOG. Returns the script's status. A session still running
# after $session_seconds (90 unless set) is ended with all it started, and says so in LOG, so that
# its log is read before the test's own limit.
#   run_session USER WORK LOG SCRIPT ARGS...
run_session() {
  local user="$1" work="$2" log="$3"
  shift 3
  local run=(env -i PATH="$PATH" HOME="$work" LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC)
  chmod 755 "$work"
  if [ "$(id -u)" -eq 0 ]; then
    # Sessions start side by side: one makes the user while the others wait, or two would race.
    flock /tmp/tw-e2e-user.lock sh -c \
      'id "$1" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$1"' sh "$user" ||
      skip "no throwaway user can be made"
    chown "$user" "$work"
    run=(runuser -u "$user" -- "${run[@]}")
  fi
  local status=0 limit="${session_seconds:-90}"
  "${run[@]}" timeout -k 5 "$limit" dbus-run-session -- bash "$@" >"$log" 2>&1 || status=$?
  [ "$status" -eq 124 ] && echo "FAIL: the session had not ended after $limit s" >>"$log"
  return "$status"
}

# Inside the session: its folders under WORK, and the processes started with `started` ended on exit.
#   session_setup WORK
session_setup() {
  work="$1"
  export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
  export XDG_CACHE_HOME="$work/cache"
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" && chmod 700 "$XDG_RUNTIME_DIR"
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
  pids=()
  trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
}
started() { pids+=("$1"); }
# A line in the log for each step a session reaches, with the time.
step() { echo "-- $(date -u +%T) $*"; }

wait_for_seconds=20
source "$(dirname "${BASH_SOURCE[0]}")/wait-for.sh"
bus_names() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames |
    grep -o '"[^"]*"' | tr -d '"'
}
on_bus() { bus_names | grep -qx "$1"; }
wayland_socket() { ls "$XDG_RUNTIME_DIR" 2>/dev/null | grep -E '^wayland-[0-9]+$' | head -1; }
has_socket() { [ -n "$(wayland_socket)" ]; }
# The display of the Xwayland this session's compositor started (other runs may have theirs).
xwayland_display() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -x Xwayland); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" || continue
    tr '\0' '\n' <"/proc/$pid/cmdline" | grep -m1 -E '^:[0-9]+$' && return 0
  done
  return 1
}
mutter_display() { grep -o 'Using public X11 display :[0-9]*' "$work/compositor.log" | grep -o ':[0-9]*$'; }

# Starts the compositor at WIDTHxHEIGHT and exports WAYLAND_DISPLAY, XDG_SESSION_TYPE,
# XDG_CURRENT_DESKTOP (and SWAYSOCK on sway), then DISPLAY (and XAUTHORITY) of its Xwayland.
# `gnome` is GNOME Shell (mutter with the shell), with the user's extensions under XDG_DATA_HOME.
# SWAY_EXTRA is added to sway's configuration. Skips where the compositor or its Xwayland does not start.
#   start_compositor sway|mutter|gnome|kwin WIDTH HEIGHT
start_compositor() {
  local compositor="$1" width="$2" height="$3"
  # foot divides by the output's physical size unless told not to; kwin's virtual output has none.
  mkdir -p "$XDG_CONFIG_HOME/foot"
  printf '[main]\ndpi-aware=no\nfont=monospace:pixelsize=14\n' >"$XDG_CONFIG_HOME/foot/foot.ini"
  case "$compositor" in
    sway)
      printf 'xwayland force\noutput HEADLESS-1 resolution %sx%s\ndefault_border none\n%s\n' "$width" "$height" \
        "${SWAY_EXTRA:-}" >"$work/sway.conf"
      WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" >"$work/compositor.log" 2>&1 &
      started $!
      export XDG_CURRENT_DESKTOP=sway
      ;;
    mutter)
      mutter --headless --virtual-monitor "${width}x${height}" --wayland >"$work/compositor.log" 2>&1 &
      started $!
      export XDG_CURRENT_DESKTOP=GNOME
      ;;
    gnome)
      # The shell gives up without a system bus; a private one stands in (it finds no services there).
      dbus-daemon --session --nofork --address="unix:path=$work/system-bus" >/dev/null 2>&1 &
      started $!
      export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus"
      # The user's settings as a key file, so that the extensions turned on here reach the shell.
      export GSETTINGS_BACKEND=keyfile
      gnome-shell --headless --virtual-monitor "${width}x${height}" --wayland >"$work/compositor.log" 2>&1 &
      started $!
      export XDG_CURRENT_DESKTOP=GNOME
      ;;
    kwin)
      # kwin_wayland carries a file capability that a container may not grant; a copy without it runs.
      # Its fake input protocol is open to the test's own tools.
      cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
      # A key repeat rate, as Plasma's settings give it: without one kwin tells clients 0, and foot
      # divides by it.
      printf '[Keyboard]\nKeyRepeat=repeat\nRepeatDelay=600\nRepeatRate=25\n' >"$XDG_CONFIG_HOME/kcminputrc"
      KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$work/kwin_wayland" --virtual --xwayland --width "$width" \
        --height "$height" >"$work/compositor.log" 2>&1 &
      started $!
      export XDG_CURRENT_DESKTOP=KDE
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
  fi
  # mutter starts Xwayland when the first X client comes, and admits the clients that hold its cookie.
  if [ "$compositor" = mutter ] || [ "$compositor" = gnome ]; then
    wait_for mutter_display >/dev/null && export DISPLAY="$(mutter_display)"
    XAUTHORITY="$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)" && export XAUTHORITY
  else
    wait_for xwayland_display >/dev/null && export DISPLAY="$(xwayland_display)"
  fi
  [ -n "${DISPLAY:-}" ] || { cat "$work/compositor.log" >&2; skip "$compositor started no Xwayland"; }
}
