# Sourced by the scripts that start the real program on a virtual X server: a throwaway home for it (`home`,
# which `end_session` removes), the X platform, screenshots to "$shots_prefix-NAME.png", failing with one,
# polling, and what the window manager tells of the windows.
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

# The window that has the keyboard, as the window manager tells it: a decimal window id.
active() { printf '%d\n' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')"; }
# A window's frame as "left top right bottom" (right and bottom exclusive): its client area on the server
# grown by the frame extents its window manager set (none on a window it leaves undecorated).
frame_of() {
  local info extents l=0 r=0 t=0 b=0 x y w h
  info="$(xwininfo -id "$1")"
  x="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
  y="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
  w="$(sed -n 's/.*Width: *//p' <<<"$info")"
  h="$(sed -n 's/.*Height: *//p' <<<"$info")"
  extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')"
  [ -n "$extents" ] && IFS=, read -r l r t b <<<"$extents"
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}
# The window manager's stacking order, bottom to top, as decimal window ids.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | while read -r id; do
    [ -n "$id" ] && printf '%d\n' "$id"
  done
}
