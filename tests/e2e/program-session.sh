# Sourced by the scripts that start the real program on a virtual X server: a throwaway home for it (`home`,
# which `end_session` removes), the X platform, screenshots to "$shots_prefix-NAME.png", failing with one, and
# polling.
home="$(mktemp -d)"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

shot() { import -window root "$shots_prefix-$1.png" 2>/dev/null || true; }
fail() {
  echo "FAIL: $*" >&2
  shot failure
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/wait-for.sh"

# `end_session PID...` ends the children still running, each waited for, then removes the home: nothing
# writes into it any more.
end_session() {
  local pid
  for pid in "$@"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || continue
    wait_for_end "$pid" || { kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; } || true
  done
  rm -rf "$home"
}
