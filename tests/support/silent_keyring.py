"""A keyring that never answers, for the tests: owns the Secret Service's name
on the bus at ADDRESS and reads nothing that comes to it (as a keyring waiting
on its unlock prompt). Prints "ready" once the name is its own; serves until
its input closes.
Usage: silent_keyring.py ADDRESS
"""
import sys

import dbus

bus = dbus.bus.BusConnection(sys.argv[1])
if bus.request_name("org.freedesktop.secrets") != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
    sys.exit("the name is taken")
print("ready", flush=True)
sys.stdin.read()
