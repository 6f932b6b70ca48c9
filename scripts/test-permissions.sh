#!/usr/bin/env bash
# Folder permissions do not bind root, so the read-only folder cases skip themselves when the
# suite runs as root (as it does in CI). This runs them again as an unprivileged user
# (nobody), from copies of the test programs in a folder that user can reach, and fails if
# any of them fails or still skips. As any other user they already ran with the suite.
#
#   scripts/test-permissions.sh <build dir>
set -euo pipefail
build="${1:?build dir}"
[ "$(id -u)" -eq 0 ] || exit 0
command -v setpriv > /dev/null || { echo "test-permissions: setpriv (util-linux) is missing"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -m 700 "$work/home"
chown nobody:nogroup "$work/home"

# Runs the tests matching a filter from one test program as nobody.
run() {
  local program="$1" filter="$2" out
  cp "$build/tests/$program" "$work/"
  chmod 755 "$work/${program##*/}"
  if ! out="$(setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/home" \
      XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen \
      "$work/${program##*/}" --gtest_filter="$filter" 2>&1)"; then
    echo "$out"
    echo "test-permissions: $program failed as an unprivileged user"
    exit 1
  fi
  if grep -q 'SKIPPED' <<< "$out" || ! grep -q '^\[  PASSED  \] [1-9]' <<< "$out"; then
    echo "$out"
    echo "test-permissions: $program ran none or skipped some of $filter"
    exit 1
  fi
  echo "test-permissions: $(grep '^\[  PASSED  \]' <<< "$out") ($program as nobody)"
}

run store/store_tests 'PlistFileTest.FailedWritesLeaveTheOldFileAlone:UncreatableFolderTest.ReadOnlyParent'
run media/media_tests 'PictureWriter.ReadOnlyFolderFailsWithoutTrace:VideoWriter.UnwritableFolderFails'
