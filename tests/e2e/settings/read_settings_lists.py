#!/usr/bin/python3
"""What a screen reader finds in vorlotap's settings lists, through AT-SPI.

Prints one line per list item of the list named by the first argument ("item: <name> [checked]"),
with its children's roles. With "--toggle", then toggles the switch of the first row, as a screen
reader's user does. Waits (bounded) for the list to appear on the accessibility bus.
"""
import sys
import time

import pyatspi


def find(node, matches):
    if node is None:
        return None
    try:
        if matches(node):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), matches)
            if found:
                return found
    except Exception:
        return None
    return None


def the_list(name):
    for app in pyatspi.Registry.getDesktop(0):
        found = find(app, lambda n: n.getRoleName() == "list" and n.name == name)
        if found:
            return found
    return None


def main():
    name = sys.argv[1]
    deadline = time.monotonic() + 30
    rows = the_list(name)
    while rows is None and time.monotonic() < deadline:
        time.sleep(0.2)
        rows = the_list(name)
    if rows is None:
        print("no list named %r" % name)
        return 1
    for i in range(rows.childCount):
        item = rows.getChildAtIndex(i)
        parts = []
        for j in range(item.childCount):
            child = item.getChildAtIndex(j)
            checked = child.getState().contains(pyatspi.STATE_CHECKED)
            parts.append("%s%s" % (child.getRoleName(), " checked" if checked else ""))
        print("%s: %s [%s]" % (item.getRoleName(), item.name, ", ".join(parts)))
    if "--toggle" in sys.argv:
        switch = rows.getChildAtIndex(0).getChildAtIndex(0)
        action = switch.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Toggle"))
        print("toggled")
    return 0


sys.exit(main())
