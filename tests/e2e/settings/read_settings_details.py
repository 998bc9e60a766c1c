#!/usr/bin/python3
"""What a screen reader can tell of each control in one of vorlotap's windows, through AT-SPI.

Prints one line per node below the window named by the first argument, indented by depth:
"<role>: <name>", then " — <description>" when it has one, " {<text>}" with the text of its Text
interface when that says more than the name, " = <value> (<minimum>–<maximum>)" for a node with
a Value interface, and " [<states>]" with those of focusable, focused, enabled and sensitive that
it has. A combo box's own list is left out. Waits (bounded) for the window to appear.
"""
import sys
import time

import pyatspi

STATES = [("focusable", pyatspi.STATE_FOCUSABLE), ("focused", pyatspi.STATE_FOCUSED),
          ("enabled", pyatspi.STATE_ENABLED), ("sensitive", pyatspi.STATE_SENSITIVE)]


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


def number(value):
    return ("%g" % value)


def details(node):
    line = "%s: %s" % (node.getRoleName(), node.name)
    if node.description:
        line += " — %s" % node.description
    try:
        text = node.queryText()
        shown = text.getText(0, text.characterCount)
        if shown and shown != node.name:
            line += " {%s}" % shown
    except NotImplementedError:
        pass
    try:
        value = node.queryValue()
        line += " = %s (%s–%s)" % (number(value.currentValue), number(value.minimumValue),
                                   number(value.maximumValue))
    except NotImplementedError:
        pass
    state = node.getState()
    line += " [%s]" % ", ".join(word for word, kind in STATES if state.contains(kind))
    return line


def dump(node, depth):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        print("  " * depth + details(child))
        if child.getRole() != pyatspi.ROLE_COMBO_BOX:
            dump(child, depth + 1)


def main():
    deadline = time.monotonic() + 30
    window = find_window(sys.argv[1])
    while window is None and time.monotonic() < deadline:
        time.sleep(0.2)
        window = find_window(sys.argv[1])
    if window is None:
        print("no window named %r" % sys.argv[1])
        return 1
    dump(window, 0)
    return 0


sys.exit(main())
