#!/usr/bin/env bash
# Presence from a real compositor, headless, with Xwayland and a session bus: a native Wayland
# terminal (foot) and an X terminal (xterm) are put in front in turn and typed into, then nothing
# happens. The probe reads the session's own presence sources throughout and feeds the workflow
# tracker one minute a second; its readings are checked against the compositor's focus and its
# minutes against what was done. `gnome` is GNOME Shell with the extension shipped in the package
# turned on; `mutter` is GNOME's compositor without it; `sway-toplevels` leaves sway's IPC unasked, so
# that wlroots' toplevel list names the front.
# Usage: presence.sh PROBE KEYS sway|sway-toplevels|mutter|gnome|kwin ARTIFACTS (KEYS: the compositor-keys tool).
# Exits 77 (skipped) where the compositor or its tools are missing or it cannot start.
set -euo pipefail
probe="$1"
keys="$2"
compositor="$3"
artifacts="$4"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wayland-session.sh"

needs=(foot xterm python3)
case "$compositor" in
  sway | sway-toplevels) needs+=(wtype) ;;
  gnome | kwin) needs+=(xdotool) ;;
esac
need_tools "${compositor%-toplevels}" "${needs[@]}"
mkdir -p "$artifacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
session_seconds=240
run_session tw-presence-e2e "$work" "$artifacts/presence-$compositor.log" "$here/presence-session.sh" "$probe" \
  "$keys" "$compositor" "$work" || status=$?
cat "$artifacts/presence-$compositor.log"
# A session ended at its limit printed nothing of its own: what it had gathered by then.
if [ "$status" -eq 124 ]; then
  for file in truth.out probe.out probe.err keys.log compositor.log; do
    [ -f "$work/$file" ] && { echo "== $file, last lines"; tail -n 40 "$work/$file"; }
  done
fi
exit "$status"
