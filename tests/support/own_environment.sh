#!/bin/sh
# Runs a test program in an environment of its own, so that nothing of the
# developer's desktop changes its result and nothing of it is left there:
#   - a home of its own (and configuration, data, cache, state and runtime
#     folders in it);
#   - a print client that reads no configuration of the user or the machine
#     (no default printer, no other server) and reaches no print scheduler but
#     one the test starts itself; PRINTER and LPDEST cleared;
#   - no display and no desktop (a test that needs a screen starts its own);
#   - a session bus of its own with a keyring of its own on it, unlocked; with
#     --no-keyring no session bus at all.
# All of it is removed when the program ends; its exit status is returned.
# Usage: own_environment.sh [--no-keyring] program [arguments...]
set -u

if [ "${1:-}" = "--on-private-bus" ]; then
    # Second stage, inside the private bus: the keyring, then the program.
    work=$2
    shift 2
    printf '%s' "belgeon-test" |
        gnome-keyring-daemon --foreground --unlock --components=secrets >"$work/keyring.log" 2>&1 &
    keyring=$!
    . "$(dirname "$0")/wait_until.sh"
    wait_until "The test's keyring" "$keyring" "$work/keyring.log" secrets_on_bus
    "$@"
    status=$?
    kill "$keyring" 2>/dev/null
    wait "$keyring" 2>/dev/null
    exit $status
fi

keyring=1
if [ "${1:-}" = "--no-keyring" ]; then
    keyring=0
    shift
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/belgeon-test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP INT TERM

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$work/cups"
chmod 700 "$XDG_RUNTIME_DIR"

# The print client reads client.conf and lpoptions from CUPS_SERVERROOT and
# from the home; the server named here does not exist.
export CUPS_SERVERROOT="$work/cups" CUPS_SERVER="$work/cups/no-scheduler"
unset PRINTER LPDEST

unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DESKTOP_SESSION XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP \
    XDG_SESSION_TYPE KDE_FULL_SESSION KDE_SESSION_VERSION GNOME_DESKTOP_SESSION_ID GNOME_KEYRING_CONTROL \
    SSH_AUTH_SOCK DBUS_SESSION_BUS_ADDRESS

if [ $keyring = 0 ]; then
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" "$@"
    exit $?
fi

# A bus that starts no service by itself: only what runs here is on it.
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-run-session --config-file="$work/bus.conf" -- "$0" --on-private-bus "$work" "$@"
exit $?
