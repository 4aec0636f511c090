#!/usr/bin/env bash
# The session half of presence.sh, run inside its own session bus: starts the compositor, the two
# terminals and the probe, plays the phases and checks the result.
# Usage: presence-session.sh PROBE sway|sway-toplevels|mutter|kwin WORKDIR.
set -euo pipefail
probe="$1"
compositor="$2"
work="$3"
skip() { echo "SKIPPED: $*" >&2; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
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
# The display of the Xwayland this session's compositor started (other runs may have theirs).
xwayland_display() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -x Xwayland); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" || continue
    tr '\0' '\n' <"/proc/$pid/cmdline" | grep -m1 -E '^:[0-9]+$' && return 0
  done
  return 1
}

case "$compositor" in
  sway | sway-toplevels)
    cat >"$work/sway.conf" <<'CONF'
xwayland force
output HEADLESS-1 resolution 1366x768
default_border none
CONF
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" >"$work/compositor.log" 2>&1 &
    pids+=($!)
    export XDG_CURRENT_DESKTOP=sway
    ;;
  mutter)
    mutter --headless --virtual-monitor 1366x768 --wayland >"$work/compositor.log" 2>&1 &
    pids+=($!)
    export XDG_CURRENT_DESKTOP=GNOME
    ;;
  kwin)
    # kwin_wayland carries a file capability that a container may not grant; a copy without it runs.
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    "$work/kwin_wayland" --virtual --xwayland --width 1366 --height 768 >"$work/compositor.log" 2>&1 &
    pids+=($!)
    export XDG_CURRENT_DESKTOP=KDE
    ;;
esac
if ! wait_for has_socket; then
  cat "$work/compositor.log" >&2
  skip "$compositor did not start here"
fi
export WAYLAND_DISPLAY="$(wayland_socket)" XDG_SESSION_TYPE=wayland
if [[ "$compositor" = sway* ]]; then
  sway_socket() { ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1; }
  wait_for sway_socket >/dev/null || fail "sway's IPC socket did not appear"
  export SWAYSOCK="$(sway_socket)"
fi
wait_for xwayland_display >/dev/null || { cat "$work/compositor.log" >&2; skip "$compositor started no Xwayland"; }
x_display="$(xwayland_display)"

# The truth: which pid the compositor has in front.
focused_pid() {
  case "$compositor" in
    sway*) swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused"): return n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        f = walk(c)
        if f: return f
f = walk(json.load(sys.stdin))
print(f.get("pid", "-") if f else "-")' ;;
    *) echo "?" ;;
  esac
}
focus() {
  case "$compositor" in
    sway*) swaymsg "[pid=$1] focus" >/dev/null ;;
  esac
}
type_some() {
  case "$compositor" in
    sway*) wtype "x" ;;
  esac
}

foot --title tw-native sh >/dev/null 2>&1 &
foot_pid=$!
pids+=("$foot_pid")
DISPLAY="$x_display" xterm -title tw-x -e sh >/dev/null 2>&1 &
xterm_pid=$!
pids+=("$xterm_pid")
sleep 2

# The apps by their desktop ids, as the toplevel list's app ids ("foot", the X class "XTerm") match them.
probe_options=()
[ "$compositor" = sway-toplevels ] && probe_options=(--toplevel-list)
DISPLAY="$x_display" "$probe" 36 "${probe_options[@]}" "$foot_pid=foot" "$xterm_pid=debian-xterm" >"$work/probe.out" 2>"$work/probe.err" &
probe_pid=$!
pids+=("$probe_pid")
start=${EPOCHREALTIME/./}
# Tenths of a second since the probe started.
tenths() { echo $(((${EPOCHREALTIME/./} - start) / 100000)); }
truth="$work/truth.out"
: >"$truth"
# Phases: the native terminal in front and typed into (0-9 s), the X terminal (9-18 s), nothing after.
for phase in "native $foot_pid 90" "x $xterm_pid 180"; do
  read -r name pid until <<<"$phase"
  focus "$pid"
  while [ "$(tenths)" -lt "$until" ]; do
    type_some
    echo "$(tenths) $name $(focused_pid)" >>"$truth"
    sleep 0.5
  done
done
while kill -0 "$probe_pid" 2>/dev/null; do
  echo "$(tenths) idle $(focused_pid)" >>"$truth"
  sleep 1
done
wait "$probe_pid" || true

echo "== truth (tenths of a second, phase, focused pid)"; cat "$truth"
echo "== probe"; cat "$work/probe.out" "$work/probe.err"
python3 - "$compositor" "$foot_pid" "$xterm_pid" "$work/probe.out" "$truth" <<'PY'
import sys
compositor, foot, xterm, probe, truth = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
readings, minutes = [], {}
for line in open(probe):
    f = line.split()
    if f[0] == "reading":
        readings.append((float(f[1]), f[2], f[3], f[4], f[5], f[6]))
    elif f[0] == "minute":
        minutes[int(f[1])] = f[2]
choice = readings[-1][1] if readings else "-"
problems = []
expected_choice = {"sway": "org_kde_kwin_idle/sway_ipc",
                   "sway-toplevels": "org_kde_kwin_idle/foreign_toplevel", "mutter": "mutter_idle_monitor/none",
                   "kwin": "ext_idle_notifier_v1/none"}[compositor]
if choice != expected_choice:
    problems.append(f"sources {choice}, expected {expected_choice}")
front_told = expected_choice.split("/")[1] != "none"
# Readings well inside each phase name the terminal in front (or leave the front untold).
for t, _, pid, known, idle, named in readings:
    want = foot if 1.5 <= t <= 8.5 else xterm if 10 <= t <= 17.5 else None
    if front_told and want and pid != want:
        problems.append(f"reading at {t}: front {pid}, expected {want}")
    # The toplevel list names apps; Xwayland names the X terminal's process, never the native one's.
    if compositor == "sway-toplevels" and want and named != (xterm if want == xterm else "-"):
        problems.append(f"reading at {t}: process {named} named, expected {want if want == xterm else '-'}")
    if not front_told and (known != "0" or pid != "-"):
        problems.append(f"reading at {t}: front {pid} told, expected untold")
# Minutes: development while typing where a source tells the front, none once idle for 12 s or more
# (the idle notification comes 5 s after the last input, and input counts for 5 minutes, 5 s here).
# Where no source tells the front, no minute is credited to an app.
for minute in range(2, 35):
    got = minutes.get(minute)
    if front_told and (2 <= minute <= 7 or 11 <= minute <= 16):
        want = "development"
    elif minute >= 30:
        want = "none"
    elif not front_told and got == "development":
        want = "not development"
    else:
        continue
    if got != want:
        problems.append(f"minute {minute}: {got}, expected {want}")
print("== minutes", " ".join(f"{m}:{minutes[m]}" for m in sorted(minutes)))
if problems:
    print("FAIL:", *problems, sep="\n  ")
    sys.exit(1)
print("PASS", compositor, choice)
PY
