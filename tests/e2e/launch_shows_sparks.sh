#!/usr/bin/env bash
# Starts the real executable under Xvfb with a fresh data location and checks that the data
# folder appears and that the screen shows bright sparks on black within a few seconds. The
# quick tour that a first launch shows is closed first, so only the stage is measured.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
fresh_data_location "$1"

run_session sparks <<'INNER'
"$exe" > "$work/app.log" 2>&1 &
pid=$!
for _ in $(seq 1 40); do
  sleep 0.25
  id="$(xwininfo -name "Quick Tour" 2>/dev/null | awk '/Window id:/ { print $4 }')" || true
  if [ -n "$id" ] && xwininfo -id "$id" | grep -q IsViewable; then
    xdotool windowfocus --sync "$id" key Escape
    break
  fi
done
found=0
for _ in $(seq 1 40); do
  sleep 0.5
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "starbloom exited early"; cat "$work/app.log"; exit 1
  fi
  # The stage fills most of the screen's centre; count bright and black pixels there.
  import -window root "$work/shot.png" 2>/dev/null || continue
  stats="$(convert "$work/shot.png" -colorspace gray -format '%[fx:w*h]' info:)"
  bright="$(convert "$work/shot.png" -colorspace gray -threshold 60% -format '%[fx:mean*w*h]' info:)"
  if [ "${bright%.*}" -gt 30 ]; then found=1; break; fi
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if [ "$found" -ne 1 ]; then
  echo "no bright sparks seen on the screen (bright pixels: ${bright:-none} of ${stats:-?})"
  cat "$work/app.log"; exit 1
fi
dark="$(convert "$work/shot.png" -colorspace gray -threshold 3% -negate -format '%[fx:mean]' info:)"
echo "bright pixels: $bright; dark fraction: $dark"
awk -v d="$dark" 'BEGIN { exit !(d > 0.3) }' || { echo "screen is not mostly black"; exit 1; }
INNER
for name in Data0.data Data1.data Data2.data; do
  test -f "$XDG_DATA_HOME/Starbloom/$name" || { echo "missing $name"; exit 1; }
done
cp "$work/shot.png" "${E2E_SHOT:-/tmp/starbloom-e2e.png}" 2>/dev/null || true
echo "e2e launch: ok"
