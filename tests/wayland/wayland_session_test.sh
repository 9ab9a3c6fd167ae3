#!/usr/bin/env bash
# The program in a Wayland session: a headless compositor with XWayland, the
# session's variables set as a Wayland desktop sets them, QT_QPA_PLATFORM not
# set. Its main window and the windows its settings show must be X11 windows,
# so that it places them itself. With QT_QPA_PLATFORM=wayland it must still
# open them all, as Wayland windows and not as X11 ones.
#
#   wayland_session_test.sh PROGRAM SETTINGS_FILE
#
# SETTINGS_FILE is copied into the folder the program starts in; it should
# show all six windows. Exits with 77 (skipped) where the compositor cannot
# start or a tool is missing, and fails there when CI is set.
set -uo pipefail
source "$(dirname "$0")/../missing_tool.sh"

program=$(realpath "$1")
settings=$(realpath "$2")
give_up_after=15 # seconds, for each thing awaited

for tool in weston Xwayland xwininfo; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d)
runtime="$work/runtime"
mkdir -m 700 "$runtime"
socket="talvenor-test-$$"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Runs "$@" once a tenth of a second until it succeeds; false after the limit.
await() {
  local tries=$((give_up_after * 10))
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# XWayland listens in /tmp/.X11-unix, which a desktop's boot makes; a fresh
# machine or a container may not have it.
if [ ! -d /tmp/.X11-unix ] && ! mkdir -m 1777 /tmp/.X11-unix 2>/dev/null; then
  skip "/tmp/.X11-unix is missing and cannot be made"
fi

# Root, as in CI, needs --no-config: no user's weston.ini is looked for.
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --xwayland --socket="$socket" \
  --no-config --idle-time=0 --log="$work/weston.log" >"$work/weston.out" 2>&1 &
weston_pid=$!
pids+=("$weston_pid")

x_display_listed() { grep -aq 'xserver listening on display' "$work/weston.log" 2>/dev/null; }
weston_ready_or_gone() { ! kill -0 "$weston_pid" 2>/dev/null || { [ -S "$runtime/$socket" ] && x_display_listed; }; }
await weston_ready_or_gone
if ! kill -0 "$weston_pid" 2>/dev/null || ! x_display_listed; then
  tail -n 5 "$work/weston.log" 2>/dev/null
  skip "weston with its headless backend and XWayland did not start (its log above)"
fi
display=$(grep -ao 'xserver listening on display :[0-9]*' "$work/weston.log" | head -n 1 | grep -o ':[0-9]*$')
echo "weston on $socket, XWayland on $display"

mkdir "$work/folder"
cp "$settings" "$work/folder/talvenor.ini"
session=(env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" DISPLAY="$display"
  XDG_SESSION_TYPE=wayland)

# The program's top-level X11 windows ("talvenor" is their class) that are shown.
shown_x11_windows() {
  local id
  for id in $(xwininfo -display "$display" -root -tree 2>/dev/null |
    awk '/\("talvenor" "talvenor"\)/ { print $1 }'); do
    xwininfo -display "$display" -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
}
main_window_on_x11() { xwininfo -display "$display" -root -tree 2>/dev/null | grep -q '"TALVENOR'; }
seven_x11_windows() { main_window_on_x11 && [ "$(shown_x11_windows | wc -l)" -ge 7 ]; }

failures=0

(cd "$work/folder" && exec "${session[@]}" "$program" >"$work/x11.log" 2>&1) &
program_pid=$!
pids+=("$program_pid")
if await seven_x11_windows; then
  echo "PASS: the main window and six windows are X11 windows through XWayland"
else
  echo "FAIL: expected the main window and six more as X11 windows; the X server has:"
  xwininfo -display "$display" -root -tree 2>/dev/null | grep -a talvenor
  cat "$work/x11.log"
  failures=$((failures + 1))
fi
kill "$program_pid" 2>/dev/null
wait "$program_pid" 2>/dev/null
await eval '[ -z "$(shown_x11_windows)" ]'

if ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
  # libwayland-client logs each request: every window is a toplevel with a title.
  (cd "$work/folder" && exec "${session[@]}" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$program" \
    >"$work/wayland.log" 2>&1) &
  program_pid=$!
  pids+=("$program_pid")
  toplevels() { grep -ac 'xdg_surface@[0-9]*\.get_toplevel' "$work/wayland.log"; }
  seven_toplevels() { grep -aq 'set_title("TALVENOR' "$work/wayland.log" && [ "$(toplevels)" -ge 7 ]; }
  if await seven_toplevels && [ -z "$(shown_x11_windows)" ]; then
    echo "PASS: with QT_QPA_PLATFORM=wayland the seven windows are Wayland windows, none on X11"
  else
    echo "FAIL: with QT_QPA_PLATFORM=wayland: $(toplevels) Wayland windows, X11 windows: $(shown_x11_windows | wc -l)"
    grep -av '^\[' "$work/wayland.log" | tail -n 20
    failures=$((failures + 1))
  fi
else
  missing "Qt's Wayland platform (qt6-wayland) is not installed"
fi

[ "$failures" -eq 0 ]
