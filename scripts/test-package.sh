#!/usr/bin/env bash
# Builds the Debian package from a built tree (default build/ci), installs it on this machine,
# runs the installed starbloom-render and starts the installed program under Xvfb, then removes
# the package and checks that nothing of it is left. Installing needs root: otherwise it only
# says that it skipped.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/ci}"
if [ "$(id -u)" -ne 0 ]; then
  echo "package test: SKIPPED (installing a package needs root; run as root to test it)"
  exit 0
fi
# One package test at a time on this machine.
exec 9> /var/lock/starbloom-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' starbloom 2>/dev/null | grep -q 'ok installed'; then
  echo "package test: SKIPPED (a starbloom package is installed here already; remove it first)"
  exit 0
fi
deb="$("$root/scripts/package.sh" "$build" | tail -1)"
echo "package test: built $deb"

apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y --no-install-recommends "$@"
}
remove() {
  if dpkg-query -W -f='${Status}' starbloom 2>/dev/null | grep -q 'ok installed'; then
    apt_get purge starbloom > /dev/null
  fi
}
trap remove EXIT
apt_get install "$deb" > /dev/null
mapfile -t files < <(dpkg-query -L starbloom)

die() { echo "package test: FAIL: $*"; exit 1; }
for f in /usr/bin/starbloom /usr/bin/starbloom-render /usr/share/doc/starbloom/copyright \
  /usr/share/doc/starbloom/changelog.gz /usr/share/starbloom/help/index.html; do
  test -e "$f" || die "the package does not install $f"
done
version="$(/usr/bin/starbloom-render --version)" || die "starbloom-render --version failed"
echo "package test: $version"

# The installed program, started the way a menu starts it, shows its main window.
source "$root/tests/e2e/session.sh"
fresh_data_location /usr/bin/starbloom
trap 'remove; rm -rf "$work"' EXIT
run_session package <<'INNER'
cd /
"$exe" > "$work/app.log" 2>&1 &
pid=$!
window Starbloom > /dev/null || fail "the installed program showed no main window"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the installed program exited"
kill "$pid"
wait "$pid" 2>/dev/null || true
INNER
test -f "$XDG_DATA_HOME/Starbloom/Data0.data" || die "the installed program stored no window frames"

remove
if dpkg-query -W -f='${Status}' starbloom 2>/dev/null | grep -q 'installed'; then
  die "the package is still installed after its removal"
fi
for f in "${files[@]}"; do
  # Shared folders (/usr/bin, the icon theme's folders) belong to other packages too.
  if [ -e "$f" ] && ! [ -d "$f" ]; then die "$f is left after the removal"; fi
done
for d in /usr/share/starbloom /usr/share/doc/starbloom; do
  test ! -e "$d" || die "$d is left after the removal"
done
echo "package test: ok (${#files[@]} paths installed and removed)"
