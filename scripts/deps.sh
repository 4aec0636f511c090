#!/usr/bin/env bash
# Installs the Debian 12 packages of the lists named: "run", what building and starting the program
# need (headless too: a virtual X server and a session bus); "package", what making its Debian package
# adds; "test", what building and running the tests, the benchmarks and the fuzz targets add (the tray
# host, the window manager, the desktops whose presence is tested, the accessibility bus and the tools
# that drive them). Safe to run again.
set -euo pipefail

run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libqt6opengl6-dev libgl-dev libxkbcommon-dev
  libxcb1-dev libxcb-screensaver0-dev libwayland-dev wayland-protocols libsqlite3-dev libicu-dev
  fonts-dejavu-core xvfb xauth dbus
)
package=(dpkg-dev file)
test=(
  plasma-wayland-protocols sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format-14
  dbus-x11 trayer openbox xdotool xclip x11-utils imagemagick
  procps python3-psutil at-spi2-core python3-pyatspi
  sway wtype foot xterm xwayland mutter kwin-wayland grim gnome-shell
  desktop-file-utils appstream
)

packages=()
for list in "$@"; do
  case "$list" in
    run) packages+=("${run[@]}") ;;
    package) packages+=("${package[@]}") ;;
    test) packages+=("${test[@]}") ;;
    *) echo "usage: $0 run|package|test..." >&2; exit 2 ;;
  esac
done
[ ${#packages[@]} -gt 0 ] || { echo "usage: $0 run|package|test..." >&2; exit 2; }

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
