#!/usr/bin/env bash
# SIGTERM (a logout, kill) while a movie is being recorded: the program ends by itself, leaves
# neither the movie nor its hidden partial file in the folder, and keeps its data files.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
fresh_data_location "$1"
add_export_folder

run_session terminate <<'INNER'
"$exe" > "$work/app.log" 2>&1 &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
open_movie_dialog
# The default length (10 s) leaves time to interrupt.
xdotool key Return
save_as 'Save Movie' "$work/movies/cut.m4v"
for _ in $(seq 1 40); do
  if compgen -G "$work/movies/.cut.m4v.*" > /dev/null; then break; fi
  sleep 0.25
done
compgen -G "$work/movies/.cut.m4v.*" > /dev/null || fail "the recording did not start"
sleep 1
kill -TERM "$pid"
for _ in $(seq 1 40); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$pid" 2>/dev/null && fail "starbloom did not end on SIGTERM"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "starbloom ended with status $status"
INNER
left="$(ls -A "$work/movies")"
[ -z "$left" ] || { echo "left in the movie folder: $left"; exit 1; }
for table in Data0.data Data1.data Data2.data; do
  test -s "$XDG_DATA_HOME/Starbloom/$table" || { echo "$table missing"; exit 1; }
done
echo "e2e terminate while recording: ok"
