#!/usr/bin/python3
"""What a screen reader finds in vorlotap's settings window, through AT-SPI, at this moment.

"at X Y" prints the control at that place of the window (in its own coordinates), "focus" the
control with the keyboard focus, as "<role>: <name>" (the role alone for a control without a name,
an empty line for none). Exits 1 when no settings window is on the accessibility bus yet; it never
waits.
"""
import sys

import pyatspi

WINDOW_TITLE = "Vorlotap Settings"


def settings_window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.name == WINDOW_TITLE:
                return window
    return None


def described(node):
    if node is None:
        return ""
    return "%s: %s" % (node.getRoleName(), node.name) if node.name else node.getRoleName()


def focused(node):
    if node is None:
        return None
    state = node.getState()
    if state.contains(pyatspi.STATE_FOCUSED):
        return node
    if not state.contains(pyatspi.STATE_SHOWING):
        return None
    for i in range(node.childCount):
        found = focused(node.getChildAtIndex(i))
        if found is not None:
            return found
    return None


def main():
    try:
        window = settings_window()
        if window is None:
            print("no window named %r" % WINDOW_TITLE)
            return 1
        if sys.argv[1] == "at":
            x, y = int(sys.argv[2]), int(sys.argv[3])
            print(described(window.queryComponent().getAccessibleAtPoint(
                x, y, pyatspi.WINDOW_COORDS)))
        else:
            print(described(focused(window)))
    except Exception as error:  # the window went away, or answered in the middle of a change
        print("unreadable: %s" % error)
        return 1
    return 0


sys.exit(main())
