#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libqt6opengl6-dev libgl-dev libxkbcommon-dev libxcb1-dev libxcb-screensaver0-dev
  libwayland-dev wayland-protocols plasma-wayland-protocols
  libsqlite3-dev sqlite3 libicu-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format-14
  fonts-dejavu-core xvfb xauth dbus dbus-x11 trayer openbox xdotool xclip x11-utils imagemagick
  procps python3-psutil at-spi2-core python3-pyatspi
  sway wtype foot xterm xwayland mutter kwin-wayland grim gnome-shell
  dpkg-dev file desktop-file-utils appstream
)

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
