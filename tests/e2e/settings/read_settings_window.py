#!/usr/bin/python3
"""Everything a screen reader finds in one of vorlotap's windows, through AT-SPI.

Prints one line per node below the window named by the first argument ("<role>: <name>"),
indented by depth, with " (not showing)" after a node the bridge marks as not on screen. A combo
box's own list, there whether it is open or closed, is left out. Waits (bounded) for the window to
appear on the accessibility bus.
"""
import sys
import time

import pyatspi


def find_window(name):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is not None and window.name == name:
                    return window
        except Exception:
            continue
    return None


def showing(node):
    shown = node.getState().contains(pyatspi.STATE_SHOWING)
    return "%s: %s%s" % (node.getRoleName(), node.name, "" if shown else " (not showing)")


def dump(node, depth, describe):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        print("  " * depth + describe(child))
        if child.getRole() != pyatspi.ROLE_COMBO_BOX:
            dump(child, depth + 1, describe)


def main(describe):
    """Prints the window named by the first argument, one node a line as `describe` tells it."""
    deadline = time.monotonic() + 30
    window = find_window(sys.argv[1])
    while window is None and time.monotonic() < deadline:
        time.sleep(0.2)
        window = find_window(sys.argv[1])
    if window is None:
        print("no window named %r" % sys.argv[1])
        return 1
    dump(window, 0, describe)
    return 0


if __name__ == "__main__":
    sys.exit(main(showing))
