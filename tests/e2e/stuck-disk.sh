#!/usr/bin/env bash
# The real program with its data folder on a disk that stops answering: in a private mount namespace the folder
# is a small FUSE file system (stuck-disk) over a folder of the test's, which from a moment on takes every write
# (then, in a second round, every fsync) of the history file and answers none. The program runs without a tray,
# under openbox, its panel open from the stand-in. Once it has recorded, each round holds the disk: the panel
# must say "Usage history isn't being saved." within about a minute and a half of the first write held (and not
# in its first 45 s: the program waits a minute of its own), and the Usage Advisor its "Details…" opens says
# that the disk doesn't answer. Then the disk answers: the advisor's line and the panel's go, and once the
# program has quit every minute it ran is stored once, those that waited among them.
# Run under `with-own-display.sh 1366x768 dbus-run-session`, with-window-manager.sh and
# with-accessibility-bus.sh (the windows are read as a screen reader reads them); skipped (77) where no private
# mount namespace can be made or no FUSE file system mounted. Screenshots go to $3/stuck-disk-*.png.
# Usage: stuck-disk.sh PROGRAM STUCK_DISK ARTIFACTS
set -euo pipefail
program="$1"
stuck_disk="$2"
shots="$3"
source "$(dirname "$0")/private-mounts.sh"
mkdir -p "$shots"
name=stuck-disk
mode=stand-in
shots_prefix="$shots/$name"
source "$(dirname "$0")/program-session.sh"
source "$(dirname "$0")/panel-over-advisor.sh"
disk_pid=""
data="$XDG_DATA_HOME/tidewatcher"
disk="$home/disk"
disk_log="$shots/$name-disk.log"
# The disk answers first, so the program can end; the mount goes before the home is removed, and with it the
# file system's helper.
end_all() {
  echo answer >&3 2> /dev/null || true
  if [ -n "$program_pid" ] && kill "$program_pid" 2> /dev/null; then
    wait_for_end "$program_pid" || kill -KILL "$program_pid" 2> /dev/null || true
  fi
  umount -l "$data" 2> /dev/null || true
  end_session "$disk_pid"
}
trap end_all EXIT

# The first minute closes at most 60 s after the start; it is written at the next tick, on a busy machine a
# little later. A held write is told a minute of running after it was asked for, and then drawn.
first_minute=75
told_after_at_most=90
told_after_at_least=45
history_line="Usage history isn't being saved."
advisor_error="History couldn't be saved: the disk holding the history file isn't answering"

now() { date +%s.%N; }
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", b - a }'; }
at_most() { awk -v t="$1" -v limit="$2" 'BEGIN { exit !(t <= limit) }'; }
history="$data/History/UsageHistory.sqlite"
recorded_through() { sqlite3 -readonly "$history" "SELECT CAST(value AS INTEGER) FROM meta WHERE key = 1" 2> /dev/null || true; }
recorded_after() {
  local through
  through="$(recorded_through)"
  [ -n "$through" ] && [ "$through" -gt "$1" ]
}
# `within SECONDS COMMAND...`: COMMAND succeeds before SECONDS have passed on the wall clock (each reading of
# the windows takes a while, so wait_for's count of tries would run long).
within() {
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
# Whether the active window shows an element named $1, as a screen reader reads it.
shows() { "$atspi" element "$program_pid" "$1" > /dev/null 2>&1; }
hides() { shows "Quit Tidewatcher" && ! shows "$history_line"; }
panel_active() { active_is "$(panel_window)"; }
# The panel from the stand-in, with the keyboard.
open_panel() {
  xdotool windowactivate --sync "$stand_in" 2> /dev/null || true
  wait_for active_is "$stand_in" || fail "the stand-in did not take the keyboard: $(active) is active"
  xdotool key Return
  wait_for panel_active || fail "Return on the stand-in opened no panel with the keyboard: $(active) is active"
}

mkdir -p "$data" "$disk"
mkfifo "$home/disk-commands"
exec 3<> "$home/disk-commands"
"$stuck_disk" "$data" "$disk" UsageHistory.sqlite <&3 > "$disk_log" 2>&1 &
disk_pid=$!
disk_ready() { grep -q '^mounted' "$disk_log" || ! kill -0 "$disk_pid" 2> /dev/null; }
wait_for disk_ready || fail "the file system did not mount"
if ! grep -q '^mounted' "$disk_log"; then
  status=0
  wait "$disk_pid" || status=$?
  disk_pid=""
  [ "$status" = 77 ] && { cat "$disk_log"; exit 77; }
  fail "the file system ended with status $status: $(cat "$disk_log")"
fi

started="$(date +%s)"
start_program
wait_for_seconds=$first_minute wait_for recorded_after "$started" ||
  fail "nothing was recorded in $first_minute s (recorded through '$(recorded_through)', started $started)"
echo "recorded through $(($(recorded_through) - started)) s after the start"
open_panel
# Read once the panel tells its controls, as a screen reader meets it.
readable() { shows "Quit Tidewatcher"; }
within 30 readable || fail "the panel tells no Quit on the accessibility bus"
shows "$history_line" && fail "the panel says the history isn't saved before the disk stopped answering"
shot 01-panel-answering

# `hold_round OPERATION N`: the disk holds OPERATION of the history file until the program has told it, then
# answers; the panel is open with the keyboard before and after.
hold_round() {
  local operation="$1" round="$2" held_at told_at answered_at gone_at took
  local held_count
  held_count="$(grep -c "^held $operation " "$disk_log" || true)"
  echo "hold $operation" >&3
  held() { [ "$(grep -c "^held $operation " "$disk_log" || true)" -gt "$held_count" ]; }
  wait_for_seconds=$first_minute wait_for held || fail "$operation: the program wrote nothing in $first_minute s"
  held_at="$(now)"
  [ -n "$first_held" ] || first_held="${held_at%.*}"
  echo "$operation: held at $(seconds_between "$started" "$held_at") s"
  panel_active || fail "$operation: the panel lost the keyboard: $(active) is active"
  within "$told_after_at_most" shows "$history_line" ||
    fail "$operation: the panel did not say the history isn't saved within $told_after_at_most s of the held $operation"
  told_at="$(now)"
  took="$(seconds_between "$held_at" "$told_at")"
  echo "$operation: the panel told it $took s after the $operation was held"
  at_most "$told_after_at_least" "$took" ||
    fail "$operation: the panel told it $took s after the $operation was held, sooner than the program waits"
  at_most "$took" "$told_after_at_most" ||
    fail "$operation: the panel told it $took s after the $operation was held, later than $told_after_at_most s"
  shot "$round-panel-told"

  open_advisor "Details…"
  within 30 shows "$advisor_error" || fail "$operation: the Usage Advisor does not say why: no \"$advisor_error\""
  shot "$round-advisor-told"

  echo answer >&3
  answered() { grep -q "^answered $operation " "$disk_log"; }
  wait_for answered || fail "$operation: the disk did not answer"
  answered_at="$(now)"
  last_answered="${answered_at%.*}"
  advisor_clear() { shows "Record Usage History" && ! shows "$advisor_error"; }
  within 30 advisor_clear || fail "$operation: the Usage Advisor still says the disk doesn't answer once it did"
  gone_at="$(now)"
  echo "$operation: the advisor's line went $(seconds_between "$answered_at" "$gone_at") s after the disk answered"
  shot "$round-advisor-answered"
  open_panel
  within 30 hides || fail "$operation: the panel still says the history isn't saved once the disk answered"
  shot "$round-panel-answered"
}

first_held=""
last_answered=""
hold_round write 02
hold_round fsync 03

# Once it has quit, what the program stored, read beside the file system.
kill -TERM "$program_pid"
wait_for_end "$program_pid" || fail "the program did not end once told to quit"
program_pid=""
[ "$end_status" = 0 ] || fail "the program ended with status $end_status"
stored="$disk/History/UsageHistory.sqlite"
read -r count first last largest < <(sqlite3 -readonly -separator ' ' "$stored" \
  "SELECT count(*), min(minute), max(minute), max(observed_s) FROM minutes")
echo "stored $count minutes from $((first * 60 - started)) s to $((last * 60 - started)) s after the start, at most $largest s each"
sqlite3 -readonly "$stored" "SELECT minute * 60 - $started, observed_s FROM minutes ORDER BY minute" > "$shots/$name-minutes.txt"
[ "$count" = $((last - first + 1)) ] || fail "minutes are missing: $count stored from minute $first to $last"
at_most "$largest" 60.001 || fail "a minute holds $largest s: it was written more than once"
# With no minute missing between, the minutes from before the first held write to after the last answer hold
# every one that waited.
[ $((first * 60)) -le "$first_held" ] && [ $((last * 60 + 60)) -ge "$last_answered" ] ||
  fail "the minutes stored run from $((first * 60)) to $((last * 60 + 60)), not over the held writes from $first_held to $last_answered"
echo "ok: the disk that stopped answering was told, and every minute was stored once it answered"
