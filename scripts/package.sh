#!/usr/bin/env bash
# Builds the Debian package starbloom_<version>_<arch>.deb and checks it with lintian.
# Without an argument it makes a release build in build/package first; given a configured and
# built build folder it packages that one. Prints the package's path as its last line.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -eq 0 ]; then
  "$root/scripts/build.sh" package >&2
  build="$root/build/package"
else
  build="$(cd "$1" && pwd)"
fi
out="$build/deb"
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >&2
deb="$(ls "$out"/starbloom_*.deb)"
# Errors fail the build; warnings and notes are shown.
lintian --fail-on error "$deb" >&2
echo "$deb"
