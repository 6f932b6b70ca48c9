#!/usr/bin/env bash
# Installs what is missing, builds Starbloom and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" dev
exec "$root/build/dev/bin/starbloom" "$@"
