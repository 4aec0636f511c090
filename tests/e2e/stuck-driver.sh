#!/usr/bin/env bash
# The real program over a sensor whose driver never answers: in a private mount namespace, /sys/class is a
# small FUSE file system (stuck-files) with hwmon chips (the CPU's, the fans', an NVMe drive's) and an amdgpu card,
# in which one file takes each read and answers none. Killed in such a read, a thread cannot leave the
# kernel: after a quit the program's main thread ends, but its process lingers with that thread and keeps
# its descriptors. Each case quits the program once its read is held; the quit must keep its limit, and
# while the process lingers nothing of it is left on screen or on the session bus, and the instance lock,
# the history's lock and its folder's are free. A second start in the same home is then the running copy at
# once (it owns the program's bus name sooner than a gate waiting for the lingering copy would let it) and
# records within its first minute (the history's recorded-through time passes its start), with the
# temperature in it while any other file is held. Then the file answers: the first process ends, and the
# second quits within its limit.
# Cases: the GPU busy file, an hwmon temperature, an hwmon fan.
# Run under `with-own-display.sh 1366x768 dbus-run-session`; skipped (77) where no private
# mount namespace can be made or no FUSE file system mounted.
# Usage: stuck-driver.sh PROGRAM STUCK_FILES ARTIFACTS
set -euo pipefail
program="$1"
stuck_files="$2"
shots="$3"
source "$(dirname "$0")/private-mounts.sh"
mkdir -p "$shots"
shots_prefix="$shots/stuck-driver"
source "$(dirname "$0")/program-session.sh"
first_pid=""
second_pid=""
files_pid=""
# The file system goes first: its end answers every read still held, so the programs can end.
trap 'end_session "$files_pid" "$second_pid" "$first_pid"; umount -l /sys/class 2> /dev/null || true' EXIT

# A quit waits for a read at most 5 s; the margin covers the rest of the quit on a busy machine.
quit_limit=5
quit_margin=4
# A minute closes at most 60 s after the start; it is written at the next tick, on a busy machine a little
# later.
first_minute=$((60 + 15))
# The gate of a start that waits for another copy to quit waits 5 s.
gate_wait=5

windows_of() { xdotool search --onlyvisible --pid "$1" 2> /dev/null || true; }
now() { date +%s.%N; }
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", b - a }'; }
# The state letter of a process's main thread: Z once it has ended while another thread lingers; empty once
# the process has gone.
main_state() { sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2> /dev/null || true; }
main_ended() { case "$(main_state "$1")" in Z | "") return 0 ;; *) return 1 ;; esac }
lingers() { [ "$(main_state "$1")" = Z ]; }
lock_free() { flock -n "$1" true; }
bus() { dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "$@" 2> /dev/null; }
# The pid of each connection on the session bus, one a line.
bus_pids() {
  local name
  for name in $(bus org.freedesktop.DBus.ListNames | sed -n 's/.*string "\(:[^"]*\)"/\1/p'); do
    bus org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" | awk '/uint32/ { print $2 }'
  done
}
owner_pid() {
  bus org.freedesktop.DBus.GetConnectionUnixProcessID "string:ex.kestrelworks.Quillora" | awk '/uint32/ { print $2 }'
}
owns_bus_name() { [ "$(owner_pid)" = "$1" ]; }
# The history's recorded-through time, in seconds since 1970, as stored.
recorded_through() { sqlite3 -readonly "$history" "SELECT CAST(value AS INTEGER) FROM meta WHERE key = 1" 2> /dev/null || true; }
# The hottest temperature stored, in whole degrees; empty when none was.
stored_peak() { sqlite3 -readonly "$history" "SELECT CAST(max(temp_peak) AS INTEGER) FROM minutes WHERE temp_s > 0" 2> /dev/null || true; }
recorded_after() {
  local through
  through="$(recorded_through)"
  [ -n "$through" ] && [ "$through" -gt "$1" ]
}

# `mount_files CASE FILE`: mounts the tree over /sys/class, its FILE never answering a read until released;
# what the file system tells goes to `files_log`.
mount_files() {
  local case="$1" held="$2"
  files_log="$shots/stuck-driver-$case-files.log"
  local tree=(
    hwmon/hwmon0/name=coretemp "hwmon/hwmon0/temp1_label=Package id 0" hwmon/hwmon0/temp1_input=45000
    hwmon/hwmon1/name=nct6798 hwmon/hwmon1/fan1_input=1200
    hwmon/hwmon2/name=nvme hwmon/hwmon2/temp1_label=Composite hwmon/hwmon2/temp1_input=38850
    drm/card0/device/power/runtime_status=active drm/card0/device/gpu_busy_percent=7
    drm/card0/device/mem_info_vram_used=1048576
  )
  local entry entries=()
  for entry in "${tree[@]}"; do
    [ "${entry%%=*}" = "$held" ] && entries+=(--held)
    entries+=("$entry")
  done
  "$stuck_files" /sys/class "${entries[@]}" > "$files_log" 2>&1 &
  files_pid=$!
  files_ready() { grep -q '^mounted' "$files_log" || ! kill -0 "$files_pid" 2> /dev/null; }
  wait_for files_ready || fail "$case: the file system did not mount"
  if ! grep -q '^mounted' "$files_log"; then
    local status=0
    wait "$files_pid" || status=$?
    files_pid=""
    [ "$status" = 77 ] && { cat "$files_log"; exit 77; }
    fail "$case: the file system ended with status $status: $(cat "$files_log")"
  fi
}

# The file system holds a read of the caller's `held`.
read_held() { grep -qx "held $held" "$files_log"; }

# `end_files`: answers every read held, ends the file system and unmounts it.
end_files() {
  kill "$files_pid"
  wait "$files_pid" 2> /dev/null || true
  files_pid=""
  umount -l /sys/class 2> /dev/null || true
}

# `run CASE FILE`: the program over a tree whose FILE (under /sys/class) never answers a read until released.
run() {
  local case="$1" held="$2"
  export XDG_DATA_HOME="$home/data-$case" XDG_CONFIG_HOME="$home/config-$case"
  local folder="$XDG_DATA_HOME/tidewatcher"
  history="$folder/History/UsageHistory.sqlite"
  mount_files "$case" "$held"

  "$program" > "$shots/stuck-driver-$case-first.log" 2>&1 &
  first_pid=$!
  first_shown() { [ -n "$(windows_of "$first_pid")" ]; }
  wait_for first_shown || fail "$case: the first copy showed no window"
  wait_for read_held || fail "$case: the first copy did not read $held"
  shot "$case-1-first"

  local quit_from quit_to took
  quit_from="$(now)"
  kill -TERM "$first_pid"
  wait_for_seconds=$((quit_limit + quit_margin + 10)) wait_for main_ended "$first_pid" ||
    fail "$case: the first copy was still running $((quit_limit + quit_margin + 10)) s after it was told to quit"
  quit_to="$(now)"
  took="$(seconds_between "$quit_from" "$quit_to")"
  echo "$case: quit in $took s"
  awk -v t="$took" -v limit=$((quit_limit + quit_margin)) 'BEGIN { exit !(t <= limit) }' ||
    fail "$case: the quit took $took s, over the limit of $quit_limit s and a margin of $quit_margin s"
  lingers "$first_pid" || fail "$case: the first copy ended; its read of $held did not hold it"
  echo "$case: the first copy lingers: $(ps -L -o lwp=,stat=,wchan=,comm= -p "$first_pid" | tr -s ' \n' ' ')"
  [ -z "$(windows_of "$first_pid")" ] || fail "$case: the lingering copy keeps a window"
  lock_free "$folder/SingleInstance.lock" || fail "$case: the lingering copy holds the instance lock"
  lock_free "$folder/History/UsageHistory.lock" || fail "$case: the lingering copy holds the history's lock"
  lock_free "$folder/History" || fail "$case: the lingering copy holds the history folder's lock"
  # The bus tells of a connection's end in its own time.
  off_the_bus() { ! bus_pids | grep -qx "$1"; }
  wait_for off_the_bus "$first_pid" || fail "$case: the lingering copy keeps its session bus connection"

  local started shown
  started="$(date +%s)"
  "$program" > "$shots/stuck-driver-$case-second.log" 2>&1 &
  second_pid=$!
  wait_for_seconds=$gate_wait wait_for owns_bus_name "$second_pid" ||
    fail "$case: the second copy did not start at once; the bus name is owned by '$(owner_pid)'"
  shown="$(seconds_between "$started" "$(now)")"
  echo "$case: the second copy runs after $shown s"
  shot "$case-2-second"
  local tries
  for ((tries = 0; tries < first_minute; tries++)); do
    recorded_after "$started" && break
    kill -0 "$second_pid" 2> /dev/null || fail "$case: the second copy ended: $(cat "$shots/stuck-driver-$case-second.log")"
    sleep 1
  done
  recorded_after "$started" || fail "$case: the second copy recorded nothing in $first_minute s (recorded through $(recorded_through), started $started)"
  echo "$case: the second copy recorded through $(($(recorded_through) - started)) s after its start"
  if [ "$held" != hwmon/hwmon0/temp1_input ]; then
    [ "$(stored_peak)" = 45 ] || fail "$case: the temperature was not stored beside the held read (peak '$(stored_peak)')"
  fi
  lingers "$first_pid" || fail "$case: the first copy ended before its read was answered"

  kill -USR1 "$files_pid"
  wait_for_end "$first_pid" || fail "$case: the first copy did not end once its read was answered"
  first_pid=""
  [ "$end_status" = 0 ] || fail "$case: the first copy ended with status $end_status"
  quit_from="$(now)"
  kill -TERM "$second_pid"
  wait_for_seconds=$((quit_limit + quit_margin)) wait_for_end "$second_pid" ||
    fail "$case: the second copy was still running $((quit_limit + quit_margin)) s after it was told to quit"
  second_pid=""
  [ "$end_status" = 0 ] || fail "$case: the second copy ended with status $end_status"
  echo "$case: the second copy quit in $(seconds_between "$quit_from" "$(now)") s"
  end_files
  echo "ok: $case: the second start ran at once and recorded while the first lingered"
}

# A chip whose file never answers, beside the CPU's and the fans' chips, holds only its own look: the panel shows
# the CPU's temperature and the fan, as a screen reader reads it; every minute stored holds the temperature; the
# file's read holds one thread at most and is not made again; once it answers, no thread waits any more.
atspi="$(dirname "$0")/atspi-client.py"
# The threads of process $1 that wait for the file system's answer to a read.
waiting_threads() { ps -L -o wchan= -p "$1" | grep -c request_wait_answer || true; }
# `run_beside CASE FILE READS`: the program over a tree whose FILE, of the drive's chip, never answers a read
# until released; the program reads it READS times (0 or 1).
run_beside() {
  local case="$1" held="$2" reads="$3"
  export XDG_DATA_HOME="$home/data-$case" XDG_CONFIG_HOME="$home/config-$case"
  history="$XDG_DATA_HOME/tidewatcher/History/UsageHistory.sqlite"
  mount_files "$case" "$held"
  local started
  started="$(date +%s)"
  "$(dirname "$0")/with-accessibility-bus.sh" "$program" > "$shots/stuck-driver-$case.log" 2>&1 &
  first_pid=$!
  shown() { [ -n "$(windows_of "$first_pid")" ]; }
  wait_for shown || fail "$case: the program showed no window"
  # Without a tray the stand-in window shows; a click on it opens the panel.
  local stand_in
  stand_in="$(windows_of "$first_pid" | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$stand_in")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  panel() { windows_of "$first_pid" | grep -vx "$stand_in" | head -1; }
  panel_shown() { [ -n "$(panel)" ]; }
  wait_for panel_shown || fail "$case: a click on the stand-in window did not open the panel"
  local left top
  read -r left top _ _ < <(frame_of "$(panel)")
  shows_figures() {
    local tree
    tree="$("$atspi" tree "$first_pid" Tidewatcher "$left" "$top" 2> /dev/null)" &&
      grep -q 'chip sensor maximum 45 degrees Celsius' <<< "$tree" && grep -qE 'Fans: fan 1 1.{0,3}200 RPM' <<< "$tree"
  }
  wait_for shows_figures || fail "$case: the panel does not show the CPU's temperature and the fan"
  shot "$case-1-panel"
  [ "$reads" = 0 ] || wait_for read_held || fail "$case: the program did not read $held"
  echo "$case: $(waiting_threads "$first_pid") of $(ps -L -o lwp= -p "$first_pid" | wc -l) threads wait for a read"

  wait_for_seconds=$first_minute wait_for recorded_after "$started" ||
    fail "$case: the program recorded nothing in $first_minute s (recorded through $(recorded_through), started $started)"
  kill -0 "$first_pid" 2> /dev/null || fail "$case: the program ended: $(cat "$shots/stuck-driver-$case.log")"
  local held_reads
  held_reads="$(grep -cx "held $held" "$files_log" || true)"
  [ "$held_reads" = "$reads" ] || fail "$case: the program read $held $held_reads times, not $reads"
  [ "$(waiting_threads "$first_pid")" = "$reads" ] || fail "$case: $(waiting_threads "$first_pid") threads wait on $held"

  kill -USR1 "$files_pid"
  no_thread_waits() { [ "$(waiting_threads "$first_pid")" = 0 ]; }
  wait_for no_thread_waits || fail "$case: a thread still waits once $held answered"
  wait_for shows_figures || fail "$case: the panel lost its figures once $held answered"
  shot "$case-2-answered"
  kill -TERM "$first_pid"
  wait_for_seconds=$((quit_limit + quit_margin)) wait_for_end "$first_pid" ||
    fail "$case: the program was still running $((quit_limit + quit_margin)) s after it was told to quit"
  first_pid=""
  [ "$end_status" = 0 ] || fail "$case: the program ended with status $end_status"

  local minutes cold
  minutes="$(sqlite3 -readonly "$history" "SELECT count(*) FROM minutes")"
  cold="$(sqlite3 -readonly "$history" "SELECT count(*) FROM minutes WHERE temp_s = 0")"
  echo "$case: minute, seconds, with temperature: $(sqlite3 -readonly "$history" \
    "SELECT minute || ' ' || observed_s || ' ' || temp_s FROM minutes ORDER BY minute" | paste -sd ',')"
  [ "$minutes" -ge 2 ] || fail "$case: $minutes minutes stored"
  [ "$cold" = 0 ] || fail "$case: $cold of $minutes minutes stored no temperature"
  [ "$(stored_peak)" = 45 ] || fail "$case: the stored peak is '$(stored_peak)'"
  end_files
  echo "ok: $case: the temperature and the fan were shown and stored beside the held file"
}

run gpu drm/card0/device/gpu_busy_percent
run temperature hwmon/hwmon0/temp1_input
run fan hwmon/hwmon1/fan1_input
run drive hwmon/hwmon2/name
run_beside drive-name hwmon/hwmon2/name 1
run_beside drive-label hwmon/hwmon2/temp1_label 0
