#!/usr/bin/env bash
# Installs the build into a temporary prefix with a space in it and checks what a desktop expects to
# find there: the executable, the desktop entry, the icon and the metainfo, each named by the app id,
# the KWin script and the GNOME Shell extension, and that desktop-file-validate and appstreamcli accept
# the two descriptions.
# Usage: installed-files.sh CMAKE BUILD_DIR APP_ID BRAND_MARK_SVG
set -euo pipefail
cmake="$1"
build="$2"
id="$3"
mark="$4"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/a prefix/usr"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix" > "$scratch/install.log"

[ -x "$prefix/bin/tidewatcher" ] || fail "no executable bin/tidewatcher"
desktop="$prefix/share/applications/$id.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
for file in "$desktop" "$icon" "$metainfo"; do
  [ -f "$file" ] || fail "missing ${file#"$prefix/"}"
done
cmp -s "$icon" "$mark" || fail "the icon is not the brand mark"

# Exactly these keys and values, and no Terminal key.
expected="Type=Application
Name=Tidewatcher
Exec=tidewatcher
Icon=$id
Categories=System;Monitor;
StartupNotify=false"
while IFS= read -r line; do
  grep -qxF -- "$line" "$desktop" || fail "the desktop entry lacks '$line'"
done <<< "$expected"
grep -q '^Comment=.' "$desktop" || fail "the desktop entry has no Comment"
! grep -q '^Terminal=' "$desktop" || fail "the desktop entry has a Terminal key"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch the desktop entry"

# The files that tell the program the window in front on KDE Plasma and on GNOME.
[ -f "$prefix/share/tidewatcher/kwin/front-window.js" ] || fail "missing share/tidewatcher/kwin/front-window.js"
extension="$prefix/share/gnome-shell/extensions/front-window@ex.kestrelworks.Quillora"
[ -f "$extension/extension.js" ] || fail "missing the GNOME Shell extension's extension.js"
python3 - "$extension/metadata.json" <<'PY' || fail "the GNOME Shell extension's metadata.json is wrong"
import json, os, sys
metadata = json.load(open(sys.argv[1]))
assert metadata["uuid"] == os.path.basename(os.path.dirname(sys.argv[1])), "uuid is not the folder's name"
assert {"43", "44"} <= set(metadata["shell-version"]), "not for GNOME Shell 43 and 44"
assert metadata["name"] and metadata["description"]
PY

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
echo "ok: installed under '$prefix'"
