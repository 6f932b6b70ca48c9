#!/usr/bin/env bash
# CPU cost of the running display: starts a private Xvfb, runs the program with a fresh data
# folder (starting display, 640 x 480 stage), lets it warm up, then reads the CPU time of the
# program and of its X server from /proc over a measuring window and prints each as a
# percentage of one core. Afterwards the frame pacing of the stage is measured the same way,
# and then the floor: the CPU time of repainting as much of a plain widget sixty times a
# second, with no particles, and the window system's own floor: a plain Xlib program putting
# 160 x 160 through MIT-SHM sixty times a second (bench_xshm_floor), under the same conditions.
# With "paused" the toolbar's Off switch is clicked before measuring (needs xdotool) and the
# pacing is left out: a paused display should cost nothing. STARBLOOM_BACKDROP (below) measures
# the display over a backdrop picture.
#
#   scripts/measure-cpu.sh [build dir, default build/dev] [seconds, default 30] [paused]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/dev}"
seconds="${2:-30}"
mode="${3:-running}"
exe="$build/bin/starbloom"
pacing="$build/bench/bench_stage_pacing"
xshm="$build/bench/bench_xshm_floor"
warmup=5
[ -x "$exe" ] || { echo "no program at $exe (build it first: scripts/build.sh dev)"; exit 1; }

work="$(mktemp -d)"
xpid=""
apid=""
cleanup() {
  [ -n "$apid" ] && kill "$apid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses, announced by Xvfb itself.
exec 3<> "$work/displayfd" || true
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 1 50); do
  display="$(head -n1 "$work/displayfd" 2>/dev/null || true)"
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "${display:-}" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# STARBLOOM_BACKDROP=PICTURE: the run starts with that picture as the stage's backdrop, as
# kept from an earlier run.
if [ -n "${STARBLOOM_BACKDROP:-}" ]; then
  mkdir -p "$XDG_DATA_HOME/Starbloom"
  cp "$STARBLOOM_BACKDROP" "$XDG_DATA_HOME/Starbloom/Backdrop.png"
fi
# The same display every time, so that runs compare; set STARBLOOM_SEED to see another one.
export STARBLOOM_SEED="${STARBLOOM_SEED:-1}"

ticks="$(getconf CLK_TCK)"
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

"$exe" > "$work/app.log" 2>&1 &
apid=$!
sleep "$warmup"
kill -0 "$apid" 2>/dev/null || { echo "the program exited"; cat "$work/app.log"; exit 1; }
# The quick tour opens over the stage at the first launch; it is closed as a user would.
if command -v xdotool > /dev/null; then
  for tour in $(xdotool search --onlyvisible --name '^Quick Tour$' 2>/dev/null || true); do
    xdotool windowfocus --sync "$tour" key Escape 2>/dev/null || true
  done
  sleep 1
fi
if [ "$mode" = paused ]; then
  command -v xdotool > /dev/null || { echo "paused needs xdotool"; exit 1; }
  window="$(xdotool search --onlyvisible --name '^Starbloom$' | tail -1)"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The Off half of the animation switch in the toolbar.
  xdotool mousemove $((X + 292)) $((Y + 36)) click 1
  sleep 1
fi
a0="$(cpu_ticks "$apid")"; x0="$(cpu_ticks "$xpid")"; t0="$(date +%s.%N)"
sleep "$seconds"
a1="$(cpu_ticks "$apid")"; x1="$(cpu_ticks "$xpid")"; t1="$(date +%s.%N)"
kill "$apid" 2>/dev/null || true
wait "$apid" 2>/dev/null || true
apid=""

awk -v a="$((a1 - a0))" -v x="$((x1 - x0))" -v hz="$ticks" -v t0="$t0" -v t1="$t1" 'BEGIN {
  s = t1 - t0
  printf "over %.1f s: program %.2f %%, X server %.2f %%, together %.2f %% of one core\n",
    s, 100 * a / hz / s, 100 * x / hz / s, 100 * (a + x) / hz / s
}'
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

# A pacing run (or another program), followed by the CPU time its X server spent meanwhile.
pace() {
  local x0 x1 t0 t1
  x0="$(cpu_ticks "$xpid")"; t0="$(date +%s.%N)"
  "$@"
  x1="$(cpu_ticks "$xpid")"; t1="$(date +%s.%N)"
  awk -v x="$((x1 - x0))" -v hz="$ticks" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "X server meanwhile: %.2f %% of one core\n", 100 * x / hz / (t1 - t0) }'
}

if [ "$mode" != paused ] && [ -x "$pacing" ]; then
  pace "$pacing" "$seconds"
  # The same window system path with nothing to draw: the floor under the figures above.
  pace "$pacing" "$seconds" floor
fi
if [ "$mode" != paused ] && [ -x "$xshm" ]; then
  # No toolkit at all: what putting the same area costs the window system itself.
  pace "$xshm" "$seconds"
fi
