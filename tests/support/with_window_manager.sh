#!/bin/sh
# Runs a test program on a private X server (Xvfb) managed by openbox, so that
# window stacking, activation and focus are those a user sees. Both are stopped
# when the program ends; its exit status is returned.
set -u
work=$(mktemp -d)
xvfb=""
wm=""
stop() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 129' HUP INT TERM

. "$(dirname "$0")/wait_until.sh"

# The server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_until Xvfb "$xvfb" "$work/xvfb.log" test -s "$work/display"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# openbox runs its start-up command once it manages the screen.
HOME="$work" openbox --sm-disable --startup "sh -c 'echo ready > $work/wm-ready'" >"$work/openbox.log" 2>&1 &
wm=$!
wait_until openbox "$wm" "$work/openbox.log" test -s "$work/wm-ready"

QT_QPA_PLATFORM=xcb "$@"
