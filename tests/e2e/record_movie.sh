#!/usr/bin/env bash
# Records a 3-second movie with the real executable under Xvfb, through the real windows:
# the toolbar's movie button, the movie dialog (length 3.0 by keyboard, Create), the save
# panel (a typed path), the progress sheet. ffprobe then reads the file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
fresh_data_location "$1"
add_export_folder

run_session movie <<'INNER'
"$exe" > "$work/app.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
open_movie_dialog
import -window root "$work/dialog.png"
# The frame rate popup has the focus; the next one is the length: its first item is 3.0.
xdotool key Tab Home
xdotool key Return
window 'Save Movie' > /dev/null || fail "the save panel did not open"
import -window root "$work/panel.png"
save_as 'Save Movie' "$work/movies/e2e.m4v"
import -window root "$work/progress.png"
for _ in $(seq 1 60); do
  if grep -q "finished writing" "$work/app.log"; then break; fi
  kill -0 "$pid" 2>/dev/null || fail "starbloom exited while recording"
  sleep 0.25
done
grep -q "finished writing" "$work/app.log" || fail "the movie was not finished"
INNER
movie="$work/movies/e2e.m4v"
test -s "$movie" || { echo "no movie at $movie"; exit 1; }
info="$(ffprobe -v error -count_frames -select_streams v:0 -show_entries \
  stream=codec_name,nb_read_frames,width,height,r_frame_rate,color_primaries,color_transfer,color_space:format=format_name,duration \
  -of default=noprint_wrappers=1 "$movie")"
echo "$info"
expect() { grep -qx "$1" <<<"$info" || { echo "expected $1"; exit 1; }; }
expect "codec_name=h264"
expect "nb_read_frames=72"
expect "r_frame_rate=24/1"
expect "width=640"
expect "height=480"
expect "color_primaries=bt709"
grep -q "^format_name=.*mp4" <<<"$info" || { echo "not an MPEG-4 file"; exit 1; }
duration="$(sed -n 's/^duration=//p' <<<"$info")"
awk -v d="$duration" 'BEGIN { exit !(d > 2.95 && d < 3.05) }' || { echo "duration $duration"; exit 1; }
for shot in dialog panel progress; do
  cp "$work/$shot.png" "${E2E_SHOT_DIR:-/tmp}/starbloom-e2e-movie-$shot.png" 2>/dev/null || true
done
echo "e2e movie: ok"
