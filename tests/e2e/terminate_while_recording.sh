#!/usr/bin/env bash
# SIGTERM (a logout, kill) while a movie is being recorded: the program ends by itself, leaves
# neither the movie nor its hidden partial file in the folder, and keeps its data files.
set -euo pipefail
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME/Starbloom" "$XDG_RUNTIME_DIR" "$work/movies"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
cat > "$XDG_DATA_HOME/Starbloom/Data3.data" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><array><dict><key>path</key><string>$work/movies</string></dict></array></plist>
PLIST

cat > "$work/session.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
exe="$1"; work="$2"
"$exe" > "$work/app.log" 2>&1 &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
fail() { echo "$1"; import -window root "${E2E_SHOT_DIR:-/tmp}/starbloom-e2e-terminate-fail.png" 2>/dev/null || true; cat "$work/app.log"; exit 1; }
window() {
  for _ in $(seq 1 40); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.25
  done
  return 1
}
main="$(window Starbloom)" || fail "the main window did not appear"
# A first launch shows the quick tour over the main window; Escape closes it.
if tour="$(window 'Quick Tour')"; then
  xdotool windowfocus --sync "$tour" key Escape
fi
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH - 27)) $((Y + 36)) click 1
dialog="$(window 'Make Movie')" || fail "the movie dialog did not open"
# The default length (10 s) leaves time to interrupt.
xdotool key --window "$dialog" Return 2>/dev/null || xdotool key Return
window 'Save Movie' > /dev/null || fail "the save panel did not open"
sleep 0.5
xdotool type --delay 5 "$work/movies/cut.m4v"
sleep 0.3
xdotool key Return
# A completion popup over the name field may take the first Return.
sleep 1
if xdotool search --onlyvisible --name '^Save Movie$' > /dev/null 2>&1; then xdotool key Return; fi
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
xvfb-run -a -s "-screen 0 1280x1024x24 -br" bash "$work/session.sh" "$exe" "$work"
left="$(ls -A "$work/movies")"
[ -z "$left" ] || { echo "left in the movie folder: $left"; exit 1; }
for table in Data0.data Data1.data Data2.data; do
  test -s "$XDG_DATA_HOME/Starbloom/$table" || { echo "$table missing"; exit 1; }
done
echo "e2e terminate while recording: ok"
