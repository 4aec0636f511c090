#!/usr/bin/env bash
# The real program over a thermal zone that never answers: in a private mount namespace,
# /sys/class/thermal holds one zone with a passive trip point whose `temp` is a pipe nobody writes,
# so a read of it waits for ever, as one of a driver that does not answer. The program records every
# minute it runs, with the thermal state unknown, and quits within its limit. Then the same zone
# answering 2 s after each open, hotter than its trip point: every minute recorded, the serious state
# among them, and the quit within its limit. The first run lasts a little over a minute, the second
# half a minute; each is judged by what the program stored and by how long its quit took.
# Run under `with-own-display.sh 1366x768 dbus-run-session`; skipped (77) where no private
# mount namespace can be made.
# Usage: thermal-zone.sh PROGRAM ARTIFACTS
set -euo pipefail
program="$1"
shots="$2"
source "$(dirname "$0")/private-mounts.sh"
mkdir -p "$shots"
shots_prefix="$shots/thermal-zone"
source "$(dirname "$0")/program-session.sh"
program_pid=""
writer_pid=""
trap 'end_session "$program_pid" "$writer_pid"' EXIT

# A quit waits for a read at most 5 s; the margin covers the rest of the quit on a busy machine.
quit_limit=5
quit_margin=4
# Three ticks at the default interval: the minutes required start this long after the window shows
# and end this long before the quit.
tick_margin=6

zone=/sys/class/thermal/thermal_zone0
mount -t tmpfs tidewatcher-thermal /sys/class/thermal
mkdir "$zone"
echo passive > "$zone/trip_point_0_type"
echo 80000 > "$zone/trip_point_0_temp"
mkfifo "$zone/temp"

windows_of() { xdotool search --onlyvisible --pid "$1" 2> /dev/null || true; }
program_shown() { [ -n "$(windows_of "$program_pid")" ]; }
now() { date +%s.%N; }
# `minute_of TIME OFFSET`: the minute since 1970 of TIME + OFFSET seconds.
minute_of() { awk -v t="$1" -v d="$2" 'BEGIN { printf "%d\n", (t + d) / 60 }'; }

# `run CASE SECONDS CHECK`: the program from a fresh home for SECONDS, quit; the minutes from its
# window's showing to its quit each stored, and the stored thermal seconds meeting CHECK (SQL over the
# minutes).
run() {
  local case="$1" seconds="$2" check="$3"
  export XDG_DATA_HOME="$home/data-$case" XDG_CONFIG_HOME="$home/config-$case"
  "$program" > "$shots/thermal-zone-$case.log" 2>&1 &
  program_pid=$!
  wait_for program_shown || fail "$case: the program showed no window"
  local shown quit_from quit_to
  shown="$(now)"
  sleep "$seconds"
  kill -0 "$program_pid" 2> /dev/null || fail "$case: the program ended: $(cat "$shots/thermal-zone-$case.log")"
  shot "$case"
  quit_from="$(now)"
  kill -TERM "$program_pid"
  wait_for_seconds=$((quit_limit + quit_margin + 10)) wait_for_end "$program_pid" ||
    fail "$case: the program was still running $((quit_limit + quit_margin + 10)) s after it was told to quit"
  quit_to="$(now)"
  program_pid=""
  local took
  took="$(awk -v a="$quit_from" -v b="$quit_to" 'BEGIN { printf "%.2f\n", b - a }')"
  echo "$case: quit in $took s, status $end_status"
  [ "$end_status" = 0 ] || fail "$case: the program quit with status $end_status"
  awk -v t="$took" -v limit=$((quit_limit + quit_margin)) 'BEGIN { exit !(t <= limit) }' ||
    fail "$case: the quit took $took s, over the limit of $quit_limit s and a margin of $quit_margin s"

  local history="$XDG_DATA_HOME/tidewatcher/History/UsageHistory.sqlite"
  [ -f "$history" ] || fail "$case: no history file"
  local stored first last missing="" minute
  stored="$(sqlite3 "$history" "SELECT minute FROM minutes ORDER BY minute")"
  echo "$case: minutes stored: $(echo "$stored" | tr '\n' ' ')"
  first="$(minute_of "$shown" "$tick_margin")"
  last="$(minute_of "$quit_from" "-$tick_margin")"
  for ((minute = first; minute <= last; minute++)); do
    echo "$stored" | grep -qx "$minute" || missing="$missing $minute"
  done
  [ -z "$missing" ] || fail "$case: minutes the program ran and did not record:$missing"
  local thermal
  thermal="$(sqlite3 "$history" "SELECT sum(thermal_nominal_s), sum(thermal_fair_s), sum(thermal_serious_s),
    sum(thermal_critical_s), sum(thermal_unknown_s) FROM minutes")"
  echo "$case: thermal seconds nominal|fair|serious|critical|unknown: $thermal"
  [ "$(sqlite3 "$history" "SELECT $check FROM minutes")" = 1 ] || fail "$case: thermal seconds not as expected: $check"
  echo "ok: $case: minutes $first to $last recorded"
}

# Nobody writes the pipe: the zone never answers.
run silent $((60 + 2 * tick_margin)) "sum(thermal_unknown_s) > 0 AND
  sum(thermal_nominal_s + thermal_fair_s + thermal_serious_s + thermal_critical_s) = 0"

# Each open of the pipe answers 2 s later with 90 °C. The writer pauses after each answer so that the
# reader sees its end before the next open.
(while :; do
  { sleep 2; echo 90000; } > "$zone/temp"
  sleep 0.2
done) &
writer_pid=$!
run slow 30 "sum(thermal_serious_s) > 0"
