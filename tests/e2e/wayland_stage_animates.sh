#!/usr/bin/env bash
# Starts the real executable with Qt's Wayland platform under a headless weston (pixman
# renderer, screenshots allowed) and checks that the stage animates: bright sparks, and the
# screen changes between screenshots. Wayland lets no window place itself or tell where it
# is, so the program stores window sizes only: the stored positions must stay what they were.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
fresh_data_location "$1"
shots="$work/shots"
mkdir -p "$shots"
socket="starbloom-e2e-$$"
data="$XDG_DATA_HOME/Starbloom"

weston --backend=headless-backend.so --use-pixman --socket="$socket" --width=1280 --height=1024 \
  --idle-time=0 --debug > "$work/weston.log" 2>&1 &
weston_pid=$!
stop_all() {
  [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null || true
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap stop_all EXIT
for _ in $(seq 1 40); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  sleep 0.25
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { echo "weston did not start"; cat "$work/weston.log"; exit 1; }
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland

fail() {
  echo "$1"
  cp "$(ls -t "$shots"/*.png 2>/dev/null | head -1)" /tmp/starbloom-e2e-wayland-fail.png 2>/dev/null || true
  cat "$work/app.log"
  exit 1
}
# A screenshot of the whole output without weston's panel (its clock changes), as $1.png.
shoot() {
  rm -f "$shots"/wayland-screenshot-*.png
  (cd "$shots" && weston-screenshooter) || fail "weston took no screenshot"
  convert "$shots"/wayland-screenshot-*.png -crop 1280x960+0+64 +repage "$shots/$1.png"
}
row() { sqlite3 "$data/$1" "select value from $2 where field = '$3'"; }
stop() {
  kill -TERM "$pid"
  for _ in $(seq 1 40); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  kill -0 "$pid" 2>/dev/null && fail "starbloom did not end on SIGTERM"
  wait "$pid" || fail "starbloom ended with status $?"
  pid=""
}

# First launch: the tables are made and the window's size is stored, its position is not.
"$1" > "$work/app.log" 2>&1 &
pid=$!
for _ in $(seq 1 40); do
  sleep 0.25
  [ "$(row Data0.data Windows Width0 2>/dev/null || true)" != "" ] \
    && [ "$(row Data0.data Windows Width0)" != 0 ] && break
done
sleep 1
kill -0 "$pid" 2>/dev/null || fail "starbloom exited under Wayland"
stop
width="$(row Data0.data Windows Width0)"
height="$(row Data0.data Windows Height0)"
[ "$width" != 0 ] && [ "$height" != 0 ] || fail "no window size stored: $width x $height"
[ "$(row Data0.data Windows Left0)" = 0 ] && [ "$(row Data0.data Windows Top0)" = 0 ] \
  || fail "a position Wayland never told was stored: $(row Data0.data Windows Left0), $(row Data0.data Windows Top0)"

# Second launch without the quick tour and with a frame stored elsewhere (an X11 session).
sqlite3 "$data/Data2.data" "update General set value = '1' where field = 'Value02'"
sqlite3 "$data/Data0.data" "update Windows set value = '700' where field = 'Width0';
  update Windows set value = '560' where field = 'Height0';
  update Windows set value = '123' where field = 'Left0';
  update Windows set value = '234' where field = 'Top0'"
"$1" > "$work/app.log" 2>&1 &
pid=$!
sleep 2
changed=0
bright=0
shoot 0
for i in $(seq 1 10); do
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "starbloom exited under Wayland"
  shoot "$i"
  b="$(convert "$shots/$i.png" -colorspace gray -threshold 60% -format '%[fx:round(mean*w*h)]' info:)"
  d="$(compare -metric AE -fuzz 10% "$shots/$((i - 1)).png" "$shots/$i.png" null: 2>&1 || true)"
  [ "$b" -gt "$bright" ] && bright="$b"
  [ "${d%%.*}" -gt 50 ] && changed=$((changed + 1))
done
echo "wayland: most bright pixels $bright; screenshots changed $changed of 10 times"
[ "$bright" -gt 30 ] || fail "no bright sparks on the stage under Wayland"
[ "$changed" -ge 5 ] || fail "the stage does not animate under Wayland"
stop
[ "$(row Data0.data Windows Width0)" = 700 ] && [ "$(row Data0.data Windows Height0)" = 560 ] \
  || fail "the stored size changed: $(row Data0.data Windows Width0) x $(row Data0.data Windows Height0)"
[ "$(row Data0.data Windows Left0)" = 123 ] && [ "$(row Data0.data Windows Top0)" = 234 ] \
  || fail "the stored position was overwritten: $(row Data0.data Windows Left0), $(row Data0.data Windows Top0)"
cp "$shots/10.png" "${E2E_WAYLAND_SHOT:-/tmp/starbloom-e2e-wayland.png}" 2>/dev/null || true
echo "e2e wayland: ok"
