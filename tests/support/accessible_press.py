"""Presses a button of a running program as an assistive technology does:
through the accessibility bus of the session bus at SESSION_BUS, the button
named BUTTON in the window named WINDOW (a window of the program, or one
inside a window of it) of the program whose process is PID,
by its first action. Prints "pressed" once the program took the press; gives
up (exit status 1) when the button is not there within ten seconds.
Usage: accessible_press.py SESSION_BUS PID WINDOW BUTTON
"""
import sys
import time

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
ROOT = "/org/a11y/atspi/accessible/root"


def name_of(bus, at):
    return str(bus.get_object(*at, introspect=False).Get(ACCESSIBLE, "Name",
                                                        dbus_interface=dbus.PROPERTIES_IFACE, timeout=5))


def children_of(bus, at):
    found = bus.get_object(*at, introspect=False).GetChildren(dbus_interface=ACCESSIBLE, timeout=5)
    return [(str(b), str(p)) for b, p in found]


def named(bus, at, name, depth=12):
    """The first object named `name` at `at` or under it."""
    if name_of(bus, at) == name:
        return at
    if depth == 0:
        return None
    for child in children_of(bus, at):
        hit = named(bus, child, name, depth - 1)
        if hit:
            return hit
    return None


def every_named(bus, at, name, depth=12):
    """Every object named `name` at `at` or under it, the outer first."""
    if name_of(bus, at) == name:
        yield at
    if depth == 0:
        return
    for child in children_of(bus, at):
        yield from every_named(bus, child, name, depth - 1)


def program_root(bus, pid):
    daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    for name in daemon.ListNames(dbus_interface="org.freedesktop.DBus"):
        if name.startswith(":") and daemon.GetConnectionUnixProcessID(name, dbus_interface="org.freedesktop.DBus") == pid:
            try:
                children_of(bus, (str(name), ROOT))
                return (str(name), ROOT)
            except dbus.DBusException:
                continue
    return None


def find(bus, pid, window, button):
    """The button in the window named `window`: a window of the program, or
    else one inside a window of it (a screen inside the main window)."""
    root = program_root(bus, pid)
    if not root:
        return None
    tops = children_of(bus, root)
    for top in tops:
        if name_of(bus, top) == window:
            return named(bus, top, button)
    for top in tops:
        for inner in every_named(bus, top, window):
            hit = named(bus, inner, button)
            if hit:
                return hit
    return None


def main():
    session_address, pid, window, button = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    session = dbus.bus.BusConnection(session_address)
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus",
                                                                             timeout=10)
    bus = dbus.bus.BusConnection(str(address))
    until = time.monotonic() + 10
    target = None
    while not target:
        try:
            target = find(bus, pid, window, button)
        except dbus.DBusException as e:
            print(e, file=sys.stderr)
        if not target:
            if time.monotonic() > until:
                sys.exit("no button %r in a window %r" % (button, window))
            time.sleep(0.2)
    bus.get_object(*target, introspect=False).DoAction(0, dbus_interface="org.a11y.atspi.Action", timeout=10)
    print("pressed", flush=True)


main()
