#!/usr/bin/env bash
# The real program records kinds of work: started at a second well inside a minute with "Include app
# usage" on, while the user types every few seconds into a code editor in front (an X terminal that a
# desktop entry of the development category starts) for a few minutes under a window manager. Every
# whole minute it observed while the user typed is stored as development work in the history file. A
# minute closes when a live process pass (about one a minute) comes after its end, and the one still open
# at the quit is dropped unclassified: so after the typing the user stays in the editor until the program
# has stored a kind of work for the last whole minute typed or a later one, and only then quits.
# Run under `with-own-display.sh 1366x768 dbus-run-session` and with-window-manager.sh.
# Usage: kinds-of-work.sh PROGRAM ARTIFACTS [SECONDS TYPED, default 270]
set -euo pipefail
program="$1"
shots="$2"
typed_for="${3:-270}"
mkdir -p "$shots"
shots_prefix="$shots/kinds-of-work"
source "$(dirname "$0")/program-session.sh"
program_pid=""
editor_pid=""
trap 'end_session "$program_pid" "$editor_pid"' EXIT

mkdir -p "$XDG_CONFIG_HOME/tidewatcher" "$XDG_DATA_HOME/applications" "$home/bin"
printf '[General]\nincludeAppUsage=true\n' > "$XDG_CONFIG_HOME/tidewatcher/tidewatcher.conf"
# An executable of its own, so the desktop entry that starts it is the one that names it.
cp "$(readlink -f "$(command -v xterm)")" "$home/bin/tw-code-editor"
cat > "$XDG_DATA_HOME/applications/org.example.CodeEditor.desktop" << EOF
[Desktop Entry]
Type=Application
Name=Code Editor
Exec=$home/bin/tw-code-editor
Categories=Development;IDE;
EOF

windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
"$home/bin/tw-code-editor" -title "Code Editor" > /dev/null 2>&1 &
editor_pid=$!
editor_shown() { [ -n "$(windows_of "$editor_pid")" ]; }
wait_for editor_shown || fail "the editor showed no window"
editor="$(windows_of "$editor_pid" | head -1)"

# A start well inside a minute, as nearly every real start is.
while [ "$((10#$(date +%S)))" -lt 15 ] || [ "$((10#$(date +%S)))" -gt 40 ]; do sleep 1; done
"$program" > "$shots/kinds-of-work.log" 2>&1 &
program_pid=$!
program_shown() { [ -n "$(windows_of "$program_pid")" ]; }
wait_for program_shown || fail "the program showed no window"

# The user works in the editor: it is put in front and typed into every 3 s.
typing_from="$(date +%s)"
editor_active() { [ "$(active)" = "$editor" ]; }
while [ "$(($(date +%s) - typing_from))" -lt "$typed_for" ]; do
  editor_active || xdotool windowactivate "$editor" 2> /dev/null || true
  xdotool key --clearmodifiers a
  sleep 3
done
typing_to="$(date +%s)"
shot typed
kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$shots/kinds-of-work.log")"

history="$XDG_DATA_HOME/tidewatcher/History/UsageHistory.sqlite"
last_typed=$((typing_to / 60 - 1))
stored_through() { sqlite3 -readonly "$history" "SELECT coalesce(max(minute), 0) FROM workflow_minutes" 2>/dev/null || echo 0; }
deadline=$(($(date +%s) + 300))
until [ "$(stored_through)" -ge "$last_typed" ]; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "no kind of work stored for minute $last_typed or later in 300 s"
  sleep 1
done
kill -TERM "$program_pid"
wait_for_end "$program_pid" || fail "the program did not quit"
program_pid=""

[ -f "$history" ] || fail "no history file"
# The whole minutes typed that the program observed whole: its coverage row, the app-usage row of no app,
# holds the seconds its passes covered.
observed="$(sqlite3 "$history" "SELECT m.minute FROM app_minutes m JOIN apps a ON a.id = m.app
  WHERE a.bundle = '' AND m.observed >= 59 AND m.minute * 60 >= $typing_from AND (m.minute + 1) * 60 <= $typing_to
  ORDER BY m.minute")"
count="$(echo "$observed" | grep -c . || true)"
[ "$count" -ge 2 ] || fail "the program observed $count whole minutes of the typing"
kinds="$(sqlite3 "$history" "SELECT minute || ' ' || category FROM workflow_minutes ORDER BY minute")"
echo "typed from $typing_from to $typing_to; kinds of work stored:"
echo "$kinds"
missing=""
for minute in $observed; do
  echo "$kinds" | grep -qx "$minute development" || missing="$missing $minute"
done
[ -z "$missing" ] || fail "whole minutes typed not stored as development work:$missing"
echo "ok: $count whole minutes typed, each stored as development work"
