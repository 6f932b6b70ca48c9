#!/usr/bin/env bash
# Installs the build tree into a staging folder and checks that the desktop sees a complete
# program there: a valid desktop file and AppStream metadata, the icon at both sizes under the
# name the desktop file gives, and the user guide.
set -euo pipefail
build="$1"
id="$2"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr > "$stage/install.log"
share="$stage/usr/share"
fail() { echo "FAIL: $*"; cat "$stage/install.log"; exit 1; }

test -x "$stage/usr/bin/starbloom" || fail "no executable"
desktop="$share/applications/$id.desktop"
metainfo="$share/metainfo/$id.metainfo.xml"
test -f "$desktop" || fail "no desktop file $desktop"
test -f "$metainfo" || fail "no metainfo $metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

grep -qx "Icon=$id" "$desktop" || fail "the desktop file's icon is not $id"
grep -qx "Exec=starbloom" "$desktop" || fail "the desktop file does not start starbloom"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $id.desktop"

svg="$share/icons/hicolor/scalable/apps/$id.svg"
png="$share/icons/hicolor/256x256/apps/$id.png"
grep -q "<svg" "$svg" || fail "no scalable icon"
size="$(identify -format '%wx%h' "$png")" || fail "no 256 icon"
test "$size" = "256x256" || fail "the 256 icon is $size"

guide="$share/starbloom/help/index.html"
grep -q "<title>Starbloom User Guide</title>" "$guide" || fail "no user guide"
# The build tree's program finds the guide beside itself.
grep -q "<title>Starbloom User Guide</title>" "$build/bin/help/index.html" \
  || fail "no user guide beside the built executable"
echo "desktop install: ok"
