#!/usr/bin/env bash
# Starts the real executable under Xvfb on a data folder whose three tables are views that never
# end: the main window must appear, the program must end on SIGTERM, and the files must stay as
# they were.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
fresh_data_location "$1"

folder="$XDG_DATA_HOME/Starbloom"
mkdir -p "$folder"
for pair in Data0.data:Windows Data1.data:Preferences Data2.data:General; do
  sqlite3 "$folder/${pair%%:*}" "create view ${pair##*:} as with recursive r(ID,field,value) as \
    (select 1,'a','1' union all select ID+1,'a','1' from r) select * from r"
done
sha256sum "$folder"/Data0.data "$folder"/Data1.data "$folder"/Data2.data > "$work/before.sum"

run_session hostile_tables <<'INNER'
"$exe" > "$work/app.log" 2>&1 &
pid=$!
trap 'kill -9 "$pid" 2>/dev/null || true' EXIT
window Starbloom > /dev/null || fail "no main window with tables that never end"
import -window root "${E2E_SHOT_DIR:-/tmp}/starbloom-e2e-hostile-tables.png" 2>/dev/null || true
kill -TERM "$pid"
for _ in $(seq 1 40); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
! kill -0 "$pid" 2>/dev/null || fail "SIGTERM did not end the program"
INNER
sha256sum --quiet -c "$work/before.sum" || { echo "a table file was changed"; exit 1; }
echo "e2e hostile tables: ok"
