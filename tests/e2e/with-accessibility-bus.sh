#!/usr/bin/env bash
# Runs a command with the accessibility bus of the current session bus up, as on a desktop where a screen
# reader runs: Qt's bridge finds the bus at start, and the program is on it before a client asks.
set -euo pipefail
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress > /dev/null
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec "$@"
