#!/usr/bin/env bash
# Presence from a real compositor, headless, with Xwayland and a session bus: a native Wayland
# terminal (foot) and an X terminal (xterm) are put in front in turn and typed into, then nothing
# happens. The probe reads the session's own presence sources throughout and feeds the workflow
# tracker one minute a second; its readings are checked against the compositor's focus and its
# minutes against what was done. Usage: presence.sh PROBE sway|sway-toplevels|mutter|kwin
# ARTIFACTS. sway-toplevels leaves sway's IPC unasked, so that wlroots' toplevel list names the front.
# Exits 77 (skipped) where the compositor or its tools are missing or it cannot start.
set -euo pipefail
probe="$1"
compositor="$2"
artifacts="$3"
here="$(cd "$(dirname "$0")" && pwd)"
skip() { echo "SKIPPED: $*" >&2; exit 77; }

needs=(dbus-run-session foot xterm Xwayland python3)
case "$compositor" in
  sway | sway-toplevels) needs+=(sway swaymsg wtype) ;;
  mutter) needs+=(mutter) ;;
  kwin) needs+=(kwin_wayland) ;;
esac
for tool in "${needs[@]}"; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done

mkdir -p "$artifacts"
log="$artifacts/presence-$compositor.log"
# sway refuses to run as root: the session runs as a throwaway user when the test runs as root.
if [ "$(id -u)" -eq 0 ]; then
  user=tw-presence-e2e
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
    skip "no throwaway user can be made"
  work="$(mktemp -d)"
  chown "$user" "$work"
  trap 'rm -rf "$work"' EXIT
  status=0
  runuser -u "$user" -- env -i PATH="$PATH" HOME="$work" LANG=C.UTF-8 \
    dbus-run-session -- bash "$here/presence-session.sh" "$probe" "$compositor" "$work" >"$log" 2>&1 || status=$?
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  status=0
  env -i PATH="$PATH" HOME="$work" LANG=C.UTF-8 \
    dbus-run-session -- bash "$here/presence-session.sh" "$probe" "$compositor" "$work" >"$log" 2>&1 || status=$?
fi
cat "$log"
exit "$status"
