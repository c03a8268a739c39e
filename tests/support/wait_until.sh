# Sourced by the test scripts.
# wait_until NAME PID LOG COMMAND...: waits until COMMAND succeeds while the
# process PID (NAME, writing to LOG) runs, 30 seconds at the most; otherwise
# says that NAME did not start, shows LOG and ends the script.
wait_until() {
    wait_name=$1 wait_pid=$2 wait_log=$3
    shift 3
    wait_tries=0
    until "$@"; do
        wait_tries=$((wait_tries + 1))
        if [ $wait_tries -gt 300 ] || ! kill -0 "$wait_pid" 2>/dev/null; then
            echo "$wait_name did not start:" >&2
            cat "$wait_log" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# Whether a Secret Service is on the session bus.
secrets_on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
