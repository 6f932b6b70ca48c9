#!/usr/bin/env bash
# Installs what is missing and builds Starbloom with the given CMake preset (default: dev).
# Parallel jobs: JOBS=N in the environment or -j N before the preset (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
if [ "${1:-}" = "-j" ]; then
  jobs="${2:?-j needs a number}"
  shift 2
fi
preset="${1:-dev}"
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
