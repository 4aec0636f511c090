#!/usr/bin/env bash
# What the program costs beside btop, its peer, at the same interval: both run together under a virtual
# X server with trayer as the tray host, btop in a pseudo-terminal; the CPU time each spends (utime +
# stime from /proc/PID/stat) is taken over 60-second windows, first with the panel closed, then with it
# opened by a click on the tray icon, at 1, 2 and 5 s.
#   scripts/measure-cost.sh PROGRAM [INTERVAL...]        (default intervals: 1 2 5)
# TW_COST_WINDOW (seconds, default 60) and TW_COST_WINDOWS (windows per state, default 1) set the length.
# TW_COST_OPEN=page measures, in place of the open panel, the memory window on a program's page: eight
# idle processes holding 60 MB each make a steady program, "perl", which is looked up in the panel's
# filter and opened from its row.
set -euo pipefail
program="$(realpath "$1")"
shift
intervals=("$@")
[ ${#intervals[@]} -gt 0 ] || intervals=(1 2 5)
window="${TW_COST_WINDOW:-60}"
open_view="${TW_COST_OPEN:-panel}"
windows="${TW_COST_WINDOWS:-1}"

if ! command -v btop > /dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends btop
fi
if [ -z "${TW_COST_INSIDE:-}" ]; then
  export TW_COST_INSIDE=1
  exec "$(dirname "$0")/../tests/e2e/with-own-display.sh" 1366x768 dbus-run-session -- "$0" "$program" \
    "${intervals[@]}"
fi

home="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/btop" "$XDG_CONFIG_HOME/tidewatcher" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8
ticks_per_second="$(getconf CLK_TCK)"

source "$(dirname "$0")/../tests/e2e/wait-for.sh"
tray_width() {
  xwininfo -root -tree | grep '"panel": ("panel" "trayer")' | grep -o ' [0-9]\+x[0-9]\++' | head -1 | tr -d ' +' |
    cut -dx -f1
}
tray_up() { [ -n "$(tray_width)" ]; }
docked() { local w; w="$(tray_width)"; [ -n "$w" ] && [ "$w" -ge 16 ]; }
panel_shown() { [ -n "$(xdotool search --onlyvisible --name '^Tidewatcher$' 2> /dev/null || true)" ]; }
memory_window() { xdotool search --onlyvisible --name "^What's Using RAM and CPU" 2> /dev/null | head -1; }
memory_shown() { [ -n "$(memory_window)" ]; }
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
# btop in a pseudo-terminal of 120 x 40, its screen drawn into nothing.
run_btop() {
  python3 - << 'PY' &
import fcntl, os, pty, struct, termios
pid, fd = pty.fork()
if pid == 0:
    os.execvp("btop", ["btop"])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 120, 0, 0))
os.kill(pid, 28)  # SIGWINCH
try:
    while os.read(fd, 65536):
        pass
except OSError:
    pass
PY
}

display_up() { xdpyinfo > /dev/null 2>&1; }
wait_for display_up || { echo "no X server on $DISPLAY" >&2; exit 1; }
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --transparent false &
pids+=($!)
wait_for tray_up || { echo "trayer did not start" >&2; exit 1; }

if [ "$open_view" = page ]; then
  for _ in $(seq 8); do
    perl -e '$held = "x" x 60_000_000; sleep 100000' &
    pids+=($!)
  done
fi

printf '%-9s %-7s %8s %12s %10s %7s\n' interval "$open_view" window tidewatcher btop ratio
for interval in "${intervals[@]}"; do
  printf '[General]\nupdateInterval=%s\n' "$interval" > "$XDG_CONFIG_HOME/tidewatcher/tidewatcher.conf"
  printf 'update_ms = %s\n' "$((interval * 1000))" > "$XDG_CONFIG_HOME/btop/btop.conf"
  "$program" > "$home/program-$interval.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  wait_for docked || { echo "the icon did not dock" >&2; exit 1; }
  run_btop
  wait_for pgrep -x -P "$!" btop > /dev/null || true
  btop_pid="$(pgrep -x -P "$!" btop)"
  pids+=("$!" "$btop_pid")
  sleep 5
  for state in closed open; do
    if [ "$state" = open ]; then
      # The docked icon's window: "0xID "Tidewatcher": (class)  WxH+x+y  +absX+absY".
      icon="$(xwininfo -root -tree | grep '"Tidewatcher": ("tidewatcher"' | head -1)"
      [ -n "$icon" ] || { echo "the docked icon has no window" >&2; exit 1; }
      read -r x y w h < <(sed -E 's/.* ([0-9]+)x([0-9]+)[-+][0-9-]+[-+][0-9-]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\3 \4 \1 \2/' <<< "$icon")
      xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
      wait_for panel_shown || { echo "the panel did not open" >&2; exit 1; }
      sleep 3
      if [ "$open_view" = page ]; then
        # The panel's filter field, then the first row, at their places in a panel of a 1366 x 768 screen.
        eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name '^Tidewatcher$' | head -1)")"
        xdotool mousemove $((X + 548)) $((Y + 261)) click 1
        xdotool type --delay 50 perl
        sleep 2
        [ -z "${TW_COST_SHOT:-}" ] || import -window root "$TW_COST_SHOT-filtered.png"
        xdotool mousemove $((X + 300)) $((Y + 326)) click 1
        wait_for memory_shown || { echo "the memory window did not open" >&2; exit 1; }
        sleep 3
        [ -z "${TW_COST_SHOT:-}" ] || import -window root "$TW_COST_SHOT-page.png"
      fi
    fi
    for n in $(seq "$windows"); do
      program_before="$(cpu_ticks "$program_pid")" btop_before="$(cpu_ticks "$btop_pid")"
      sleep "$window"
      program_after="$(cpu_ticks "$program_pid")" btop_after="$(cpu_ticks "$btop_pid")"
      awk -v i="$interval" -v s="$state" -v n="$n" -v p=$((program_after - program_before)) \
        -v b=$((btop_after - btop_before)) -v hz="$ticks_per_second" -v w="$window" 'BEGIN {
          tw = 100 * p / hz / w; bt = 100 * b / hz / w
          printf "%-9s %-7s %8d %11.2f%% %9.2f%% %7s\n", i " s", s, n, tw, bt, (bt > 0 ? sprintf("%.2f", tw / bt) : "-")
        }'
    done
  done
  kill "$program_pid" "$btop_pid" 2> /dev/null || true
  wait "$program_pid" 2> /dev/null || true
  sleep 1
done
