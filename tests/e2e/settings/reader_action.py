#!/usr/bin/python3
"""Does what a screen reader's user does with one control of vorlotap's settings window: runs one
of the actions the control offers, through AT-SPI.

Arguments: the control as "<role>: <name>" (as read_settings_window.py prints it) and the action's
name ("Press", "Toggle"), or for a text field "SetTextContents" or "InsertText" and the text (put
in place of the field's text, or after it). Prints "done" once the action has returned, or why it
could not be run (exit 1). Then, with "--held", whether the control comes to be held down, as a
button is while the menu it opened is up ("held" or "not held", waiting bounded); with "--windows
TITLE", how many windows of vorlotap are named TITLE; and with "--state", whether the control is
"checked" or "not checked". Waits (bounded) for the control to appear.
"""
import sys
import time

import pyatspi

import read_settings_window

WINDOW_TITLE = "Vorlotap Settings"


def find(node, described):
    if node is None:
        return None
    try:
        if "%s: %s" % (node.getRoleName(), node.name) == described:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), described)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def control(described):
    return find(read_settings_window.find_window(WINDOW_TITLE), described)


def windows_named(title, node):
    app = node
    while app.getRole() != pyatspi.ROLE_APPLICATION:
        app = app.parent
    return sum(1 for i in range(app.childCount)
               if app.getChildAtIndex(i) is not None and app.getChildAtIndex(i).name == title)


def main():
    described, action_name = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + 30
    node = control(described)
    while node is None and time.monotonic() < deadline:
        time.sleep(0.2)
        node = control(described)
    if node is None:
        print("no control %r" % described)
        return 1
    if action_name in ("SetTextContents", "InsertText"):
        text = sys.argv[3]
        editable = node.queryEditableText()
        if action_name == "SetTextContents":
            editable.setTextContents(text)
        else:
            editable.insertText(editable.characterCount, text, len(text))
        print("done")
        return 0
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if action_name not in names:
        print("%r offers only %r" % (described, names))
        return 1
    action.doAction(names.index(action_name))
    print("done")
    if "--held" in sys.argv:
        while not node.getState().contains(pyatspi.STATE_PRESSED) and time.monotonic() < deadline:
            time.sleep(0.1)
        print("held" if node.getState().contains(pyatspi.STATE_PRESSED) else "not held")
    if "--windows" in sys.argv:
        print(windows_named(sys.argv[sys.argv.index("--windows") + 1], node))
    if "--state" in sys.argv:
        checked = node.getState().contains(pyatspi.STATE_CHECKED)
        print("checked" if checked else "not checked")
    return 0


sys.exit(main())
