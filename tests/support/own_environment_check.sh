#!/bin/sh
# The environment every test gets (own_environment.sh) against a developer's
# desktop: a home whose print client names a default printer of its own, whose
# login keyring has another password and holds an item, PRINTER and LPDEST
# set, a display named. A test of the print settings and the keyring round trip
# run there must pass, and the home must be as it was, byte for byte.
# Usage: own_environment_check.sh <print settings test> <keyring test>
set -u
here=$(cd "$(dirname "$0")" && pwd)
print_test=$1
keyring_test=$2

desk=$(mktemp -d "${TMPDIR:-/tmp}/belgeon-desk.XXXXXX") || exit 1
trap 'rm -rf "$desk"' EXIT
export HOME="$desk/home"
mkdir -p "$HOME/.cups" "$HOME/.config" "$HOME/.local/share"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR
printf 'Default Ofis\n' >"$HOME/.cups/lpoptions"
export PRINTER=Ofis LPDEST=Ofis DISPLAY=:99 XDG_CURRENT_DESKTOP=KDE

# The login keyring of this home, with another password and an item of its own.
dbus-run-session -- sh -c '
    . "$0"
    printf "%s" "baska-parola" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    keyring=$!
    wait_until "The home'"'"'s keyring" $keyring /dev/null secrets_on_bus
    printf "%s" "kendi" | secret-tool store --label=Kendi service Kendi key k
    stored=$?
    kill $keyring
    wait $keyring
    exit $stored' "$here/wait_until.sh" 2>/dev/null || {
    echo "no keyring could be made in the home" >&2
    exit 1
}
[ -f "$HOME/.local/share/keyrings/login.keyring" ] || {
    echo "the home holds no login keyring" >&2
    exit 1
}

state() { (cd "$HOME" && find . -printf '%y %m %p\n' | LC_ALL=C sort && find . -type f -print0 | LC_ALL=C sort -z |
    xargs -0 -r sha256sum); }
state >"$desk/before"

status=0
"$here/own_environment.sh" "$print_test" || { echo "the print settings test failed" >&2; status=1; }
BELGEON_KEYRING=1 "$here/own_environment.sh" "$keyring_test" || { echo "the keyring test failed" >&2; status=1; }

state >"$desk/after"
if ! cmp -s "$desk/before" "$desk/after"; then
    echo "the tests changed the home (before <, after >):" >&2
    diff "$desk/before" "$desk/after" >&2
    status=1
fi
exit $status
