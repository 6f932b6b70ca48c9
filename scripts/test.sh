#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs the whole test
# suite (as root, the read-only folder cases once more as an unprivileged user, and the Debian
# package built, installed, started and removed again), then runs everything again under
# AddressSanitizer + UndefinedBehaviorSanitizer (the program and its widget tests too), the
# libraries' and worker threads' tests under ThreadSanitizer, and gives each fuzz target
# 20 seconds (when clang is present).
# Parallel jobs: JOBS=N in the environment or -j N (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
if [ "${1:-}" = "-j" ]; then
  jobs="${2:?-j needs a number}"
  shift 2
fi
export JOBS="$jobs"
"$root/scripts/build.sh" ci
cd "$root"
"$root/scripts/check-format.sh"
ctest --preset ci -j "$jobs"
"$root/scripts/test-permissions.sh" "$root/build/ci"
"$root/scripts/test-package.sh" "$root/build/ci"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
"$root/scripts/tsan.sh" "$jobs"
"$root/scripts/fuzz.sh" 20
