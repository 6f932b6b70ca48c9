#!/usr/bin/env bash
# Starts the real executable under Xvfb with a fresh data location and checks that the quick
# tour window is shown at first launch, on top of a visible main window, and that Escape
# closes it while the main window stays.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
fresh_data_location "$1"

run_session tour <<'INNER'
"$exe" > "$work/app.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
state() { xwininfo -name "$1" 2>/dev/null | awk '/Map State:/ { print $3 }'; }
tour=""
for _ in $(seq 1 40); do
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || { echo "starbloom exited early"; cat "$work/app.log"; exit 1; }
  if [ "$(state "Quick Tour")" = "IsViewable" ] && [ "$(state "Starbloom")" = "IsViewable" ]; then
    tour=shown; break
  fi
done
[ "$tour" = shown ] || { echo "no quick tour at first launch"; xwininfo -root -tree | head -30; exit 1; }
size="$(xwininfo -name "Quick Tour" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
echo "quick tour shown, $size"
import -window root "$work/tour.png" 2>/dev/null || true
# The tour closes with Escape; the main window stays.
id="$(xwininfo -name "Quick Tour" | awk '/Window id:/ { print $4 }')"
xdotool windowfocus --sync "$id" key Escape
for _ in $(seq 1 20); do
  sleep 0.25
  [ "$(state "Quick Tour")" != "IsViewable" ] && break
done
[ "$(state "Quick Tour")" != "IsViewable" ] || { echo "Escape did not close the tour"; exit 1; }
[ "$(state "Starbloom")" = "IsViewable" ] || { echo "main window gone with the tour"; exit 1; }
INNER
cp "$work/tour.png" "${E2E_TOUR_SHOT:-/tmp/starbloom-e2e-tour.png}" 2>/dev/null || true
echo "e2e tour: ok"
