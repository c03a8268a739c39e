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

# Waits until the file $1 is written by the process $2 (named $3, logging to $4).
wait_for() {
    i=0
    while [ ! -s "$1" ]; do
        i=$((i + 1))
        if [ $i -gt 300 ] || ! kill -0 "$2" 2>/dev/null; then
            echo "$3 did not start:" >&2
            cat "$4" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# The server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for "$work/display" "$xvfb" Xvfb "$work/xvfb.log"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# openbox runs its start-up command once it manages the screen.
HOME="$work" openbox --sm-disable --startup "sh -c 'echo ready > $work/wm-ready'" >"$work/openbox.log" 2>&1 &
wm=$!
wait_for "$work/wm-ready" "$wm" openbox "$work/openbox.log"

QT_QPA_PLATFORM=xcb "$@"
