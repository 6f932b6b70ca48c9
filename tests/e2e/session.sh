# Sourced by the end-to-end tests. Outside the X session: a fresh data location, an export
# folder and running a session script under Xvfb. Inside it (the session script sources this
# file too): finding windows, failing with a screenshot and opening the movie dialog.

e2e_session_file="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"

# Sets exe (the program) and work (a temporary folder, removed on exit) and moves the XDG
# folders into work, so that the program starts as on a first launch.
fresh_data_location() {
  exe="$1"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  export XDG_DATA_HOME="$work/data"
  export XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}

# Stores $work/movies as the export folder, which makes the movie command available.
add_export_folder() {
  mkdir -p "$XDG_DATA_HOME/Starbloom" "$work/movies"
  cat > "$XDG_DATA_HOME/Starbloom/Data3.data" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><array><dict><key>path</key><string>$work/movies</string></dict></array></plist>
PLIST
}

# Runs the session script read from standard input on a fresh X server. The script runs under
# set -euo pipefail with this file sourced, exe and work set, and test_name, the argument, for
# its failure screenshot.
run_session() {
  {
    echo 'set -euo pipefail'
    printf 'exe=%q; work=%q; test_name=%q\n' "$exe" "$work" "$1"
    printf 'source %q\n' "$e2e_session_file"
    cat
  } > "$work/in_session.sh"
  xvfb-run -a -s "-screen 0 1280x1024x24 -br" bash "$work/in_session.sh"
}

# In the session: the message, a screenshot of the screen and the program's log, then exit.
fail() {
  echo "$1"
  import -window root "${E2E_SHOT_DIR:-/tmp}/starbloom-e2e-$test_name-fail.png" 2>/dev/null || true
  cat "$work/app.log"
  exit 1
}

# In the session: a visible window by its exact title, waiting up to 10 s.
window() {
  local id
  for _ in $(seq 1 40); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.25
  done
  return 1
}

# In the session: gives a window the input focus and waits until it holds it, since typed keys
# go to whichever window has the focus, and a busy program takes a while to take it.
focus() {
  for _ in $(seq 1 40); do
    [ "$(xdotool getwindowfocus -f 2>/dev/null || true)" = "$1" ] && return 0
    xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.25
  done
  return 1
}

# In the session: true while a window with this exact title is visible.
visible() {
  xdotool search --onlyvisible --name "^$1\$" > /dev/null 2>&1
}

# In the session: types a path into the open save panel (titled $1) and accepts it, then waits
# for the panel to close. A completion popup over the name field may take a Return; keys a busy
# program lost are typed again over the whole field.
save_as() {
  local title="$1" path="$2" panel
  for _ in 1 2 3; do
    panel="$(window "$title")" || fail "the save panel did not open"
    focus "$panel" || fail "the save panel did not take the focus"
    xdotool key ctrl+a
    xdotool type --delay 5 "$path"
    for _ in 1 2; do
      xdotool key Return
      for _ in $(seq 1 12); do
        visible "$title" || return 0
        sleep 0.25
      done
    done
  done
  fail "the save panel did not accept $path"
}

# In the session: closes the quick tour a first launch shows over the main window, clicks the
# movie button and sets dialog to the movie dialog, holding the focus.
open_movie_dialog() {
  local main tour
  main="$(window Starbloom)" || fail "the main window did not appear"
  if tour="$(window 'Quick Tour')"; then
    focus "$tour" || fail "the quick tour did not take the focus"
    xdotool key Escape
    for _ in $(seq 1 40); do
      visible 'Quick Tour' || break
      sleep 0.25
    done
    visible 'Quick Tour' && fail "Escape did not close the quick tour"
  fi
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The movie button is the toolbar's last item, at the right end of the toolbar.
  xdotool mousemove $((X + WIDTH - 27)) $((Y + 36)) click 1
  dialog="$(window 'Make Movie')" || fail "the movie dialog did not open"
  focus "$dialog" || fail "the movie dialog did not take the focus"
}
