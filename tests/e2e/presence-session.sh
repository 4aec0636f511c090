#!/usr/bin/env bash
# The session half of presence.sh, run inside its own session bus: starts the compositor, the two
# terminals and the probe, plays the phases and checks the result.
# Usage: presence-session.sh PROBE KEYS sway|sway-toplevels|mutter|gnome|kwin WORKDIR.
set -euo pipefail
probe="$1"
keys="$2"
compositor="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wayland-session.sh"
session_setup "$4"
packaging="$here/../../packaging"

# What the package installs for the desktops that need it, where a user's own copy goes.
case "$compositor" in
  gnome)
    extension=front-window@ex.kestrelworks.Quillora
    mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions/$extension"
    cp "$packaging"/gnome-shell/* "$XDG_DATA_HOME/gnome-shell/extensions/$extension/"
    GSETTINGS_BACKEND=keyfile gsettings set org.gnome.shell enabled-extensions "['$extension']"
    ;;
  kwin)
    mkdir -p "$XDG_DATA_HOME/tidewatcher/kwin"
    cp "$packaging/kwin/front-window.js" "$XDG_DATA_HOME/tidewatcher/kwin/"
    ;;
esac
start_compositor "${compositor%-toplevels}" 1366 768
step "$compositor started"
case "$compositor" in
  gnome) wait_for on_bus ex.kestrelworks.Quillora.ShellFront || fail "the Shell extension took no bus name" ;;
  kwin) wait_for on_bus org.kde.KWin || fail "kwin took no bus name" ;;
esac

# Typing: wtype on sway; elsewhere the compositor's own route, fed a line a key.
case "$compositor" in
  mutter | gnome | kwin)
    mkfifo "$work/keys"
    "$keys" "$([ "$compositor" = kwin ] && echo kwin || echo mutter)" <"$work/keys" >"$work/keys.log" 2>&1 &
    started $!
    exec 3>"$work/keys"
    ;;
esac
type_some() {
  case "$compositor" in
    sway*) wtype "x" ;;
    *) echo x >&3 ;;
  esac
}
# GNOME Shell starts in the overview; Escape leaves it for the windows.
[ "$compositor" = gnome ] && echo escape >&3

# The truth: which pid the compositor has in front. Elsewhere than on sway only an X window in front
# can be told from outside (Xwayland names it); a Wayland one shows as "wayland".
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
    *)
      # An X server that does not answer within 5 s leaves the focus untold ("?"), never the test stuck.
      local pid status=0
      pid="$(timeout 5 xdotool getactivewindow getwindowpid 2>/dev/null)" || status=$?
      if [ "$status" -eq 124 ]; then echo "?"; elif [ -n "$pid" ]; then echo "$pid"; else echo wayland; fi
      ;;
  esac
}
# Focus: sway's IPC; on kwin a script of its own; on GNOME Alt+Tab back to the X terminal (the native
# one is put in front before the phases; mutter refuses a pager's activation request there).
focus() {
  case "$compositor" in
    sway*) swaymsg "[pid=$1] focus" >/dev/null ;;
    kwin)
      printf 'workspace.clientList().forEach(function (c) { if (c.pid == %s) workspace.activeClient = c; });\n' \
        "$1" >"$work/focus-$1.js"
      local id
      id="$(dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
        string:"$work/focus-$1.js" string:"tw-focus-$1" | grep -o 'int32 [0-9-]*' | cut -d' ' -f2)"
      dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null
      ;;
    *) [ "$1" = "$xterm_pid" ] && echo alt-tab >&3 ;;
  esac
  true
}

# The probe starts first, as the program starts with the session, and has asked its sources before
# the phases begin.
xterm -title tw-x -e sh >/dev/null 2>&1 &
xterm_pid=$!
started "$xterm_pid"
# foot stops on a division by zero soon after it starts on kwin's virtual output (its first frames
# come in a race with kwin's input devices): there the first terminal is a second X one.
if [ "$compositor" = kwin ]; then
  xterm -title tw-native -e sh >"$work/foot.log" 2>&1 &
else
  foot --title tw-native sh >"$work/foot.log" 2>&1 &
fi
foot_pid=$!
started "$foot_pid"
# The apps by their desktop ids, as the toplevel list's app ids ("foot", the X class "XTerm") match them.
probe_options=()
[ "$compositor" = sway-toplevels ] && probe_options=(--toplevel-list)
"$probe" 40 "${probe_options[@]}" "$foot_pid=foot" "$xterm_pid=debian-xterm" >"$work/probe.out" 2>"$work/probe.err" &
probe_pid=$!
started "$probe_pid"
step "the probe started"
start=${EPOCHREALTIME/./}
# Tenths of a second since the probe started.
tenths() { echo $(((${EPOCHREALTIME/./} - start) / 100000)); }
truth="$work/truth.out"
: >"$truth"
# On GNOME the X terminal takes the focus as it maps; Alt+Tab goes back to the native one.
if [ "$compositor" = gnome ] || [ "$compositor" = mutter ]; then
  while [ "$(tenths)" -lt 35 ]; do
    if [ "$(focused_pid)" = "$xterm_pid" ]; then
      echo alt-tab >&3
      break
    fi
    sleep 0.1
  done
fi
while [ "$(tenths)" -lt 40 ]; do sleep 0.1; done
kill -0 "$foot_pid" 2>/dev/null || { cat "$work/foot.log" >&2; fail "foot did not start"; }
# Phases: the native terminal in front and typed into (4-13 s), the X terminal (13-22 s), nothing after.
for phase in "native $foot_pid 130" "x $xterm_pid 220"; do
  read -r name pid until <<<"$phase"
  focus "$pid"
  while [ "$(tenths)" -lt "$until" ]; do
    type_some
    echo "$(tenths) $name $(focused_pid)" >>"$truth"
    sleep 0.5
  done
done
step "the phases ended"
# The probe ends itself after 40 s of its clock; one stuck past 90 s is ended, and judged on what it printed.
while kill -0 "$probe_pid" 2>/dev/null && [ "$(tenths)" -lt 900 ]; do
  echo "$(tenths) idle $(focused_pid)" >>"$truth"
  sleep 1
done
kill -0 "$probe_pid" 2>/dev/null && { echo "the probe had not ended after 90 s" >&2; kill "$probe_pid"; }
wait "$probe_pid" || true
step "the probe ended"

echo "== truth (tenths of a second, phase, focused pid)"; cat "$truth"
echo "== probe"; cat "$work/probe.out" "$work/probe.err"
[ -s "$work/keys.log" ] && { echo "== keys"; cat "$work/keys.log"; }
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
                   "gnome": "mutter_idle_monitor/gnome_shell_extension",
                   "kwin": "ext_idle_notifier_v1/kwin_script"}[compositor]
if choice != expected_choice:
    problems.append(f"sources {choice}, expected {expected_choice}")
front_told = expected_choice.split("/")[1] != "none"
# Readings during the phases name the window the compositor has in front (a Wayland window, where
# only X windows can be told from outside, is the native terminal), as it was around the reading
# (or leave the front untold).
truths = []
for line in open(truth):
    tenth, _, pid = line.split()
    truths.append((int(tenth) / 10, None if pid == "?" else foot if pid == "wayland" else pid))
for t, _, pid, known, idle, named in readings:
    # The truth is sampled after each focus change and key, about every half second and slower under
    # load, and the probe hears of a change in its own time: within 1.5 s of a change either window
    # counts, and the focus in effect before the window too. Where the X server left the truth untold
    # (None, up to 5 s from its time on), the reading is not judged.
    earlier = [p for tt, p in truths if tt < t - 1.5]
    seen = {p for tt, p in truths if t - 1.5 <= tt <= t + 1.5} | set(earlier[-1:])
    judged = 5 <= t <= 22 and None not in seen
    if front_told and judged and seen and pid not in seen:
        problems.append(f"reading at {t}: front {pid}, expected {' or '.join(sorted(seen))}")
    # The toplevel list names apps; Xwayland names the X terminal's process, never the native one's.
    if compositor == "sway-toplevels" and judged and len(seen) == 1:
        want = xterm if seen == {xterm} else "-"
        if named != want:
            problems.append(f"reading at {t}: process {named} named, expected {want}")
    if not front_told and (known != "0" or pid != "-"):
        problems.append(f"reading at {t}: front {pid} told, expected untold")
# Minutes, judged by what the compositor reported rather than by when the keys were sent (under load
# it sees them seconds late, and keys come a second or more apart): a minute is typed in when every
# reading from the second before it to the second after it saw input within the last 3 s, well inside
# the 5 s input counts for, and, where a source tells the front, a terminal in front. Such a minute is development where a source tells the front, and not recorded
# where none does. A minute 12 s or more after the last input the compositor saw is none (the idle
# notification comes 5 s after the last input, and input counts for 5 minutes, 5 s here). Other
# minutes (the edges of the phases) are not judged.
def active(reading):
    _, _, pid, _, idle, _ = reading
    return idle != "-" and float(idle) < 3 and (not front_told or pid in (foot, xterm))
def typed(minute):
    around = [r for r in readings if minute - 1 <= r[0] < minute + 2]
    covered = all(any(second <= r[0] < second + 1 for r in around) for second in (minute - 1, minute, minute + 1))
    return covered and all(active(r) for r in around)
def last_input(before):
    seen = [r[0] - float(r[4]) for r in readings if r[0] < before and r[4] != "-"]
    return max(seen) if seen else 0.0
typed_minutes = 0
for minute in range(6, 39):
    got = minutes.get(minute)
    typing = minute <= 20 and typed(minute)
    typed_minutes += typing
    if front_told and typing:
        want = "development"
    elif minute >= 34 and minute - last_input(minute + 1) >= 12:
        want = "none"
    elif not front_told and typing:
        want = None
    elif not front_told and got == "development":
        want = "not development"
    else:
        continue
    if got != want:
        problems.append(f"minute {minute}: {got}, expected {want}")
# The phases last 18 s: a run where the compositor saw almost none of them would judge nothing.
if typed_minutes < 4:
    problems.append(f"the compositor saw input in {typed_minutes} minutes only")
print("== minutes", " ".join(f"{m}:{minutes[m]}" for m in sorted(minutes)))
if problems:
    print("FAIL:", *problems, sep="\n  ")
    sys.exit(1)
print("PASS", compositor, choice)
PY
