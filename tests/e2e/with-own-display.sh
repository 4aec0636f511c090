#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb at WIDTHxHEIGHT, 24-bit, on the display number the server
# itself could bind (-displayfd names it once the server listens), so that no server another program starts
# or ends meanwhile can take it, as one can a number chosen from the lock files before the server starts.
# Only clients holding its own cookie (in XAUTHORITY) are admitted. The server never resets: one that
# resets whenever its last client leaves drops a client connecting at that moment, and the scripts' short
# clients (xprop, xdotool) come and go as the program and openbox connect. The command has a runtime folder
# of its own too (XDG_RUNTIME_DIR): the accessibility bus keys its socket there by the display's number,
# which an earlier run had, and that run's bus, ending late, would remove this one's. Ends the server and
# waits for it, and exits with the command's status (77, a skip, too).
#   with-own-display.sh WIDTHxHEIGHT COMMAND...
set -euo pipefail
size="$1"
shift
scratch="$(mktemp -d)"
server_pid=""
end_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap end_server EXIT

# The server takes every cookie in its file whatever display the entry names; the clients look theirs up by
# the display's number, known once the server has chosen it.
cookie="$(mcookie)"
touch "$scratch/server-auth" "$scratch/Xauthority"
xauth -q -f "$scratch/server-auth" add :0 . "$cookie"
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset -auth "$scratch/server-auth" \
  3>"$scratch/display" >"$scratch/server.log" 2>&1 &
server_pid=$!
# A server that fails closes the pipe without a number.
number=""
read -r -t 60 number <"$scratch/display" || true
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  echo "FAIL: Xvfb did not start" >&2
  cat "$scratch/server.log" >&2
  exit 1
fi
export DISPLAY=":$number" XAUTHORITY="$scratch/Xauthority" XDG_RUNTIME_DIR="$scratch/run"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
mkdir -m 700 "$XDG_RUNTIME_DIR"

status=0
"$@" || status=$?
if ! kill -0 "$server_pid" 2>/dev/null; then
  echo "the X server on $DISPLAY ended before the command did:" >&2
  cat "$scratch/server.log" >&2
fi
exit "$status"
