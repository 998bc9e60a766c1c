#!/usr/bin/python3
"""What a screen reader can tell of each control in one of vorlotap's windows, through AT-SPI.

Prints one line per node below the window named by the first argument, indented by depth:
"<role>: <name>", then " — <description>" when it has one, " {<text>}" with the text of its Text
interface when that says more than the name, " = <value> (<minimum>–<maximum>)" for a node with
a Value interface, and " [<states>]" with those of focusable, focused, enabled and sensitive that
it has. A combo box's own list is left out. Waits (bounded) for the window to appear.
"""
import sys

import pyatspi

import read_settings_window

STATES = [("focusable", pyatspi.STATE_FOCUSABLE), ("focused", pyatspi.STATE_FOCUSED),
          ("enabled", pyatspi.STATE_ENABLED), ("sensitive", pyatspi.STATE_SENSITIVE)]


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


sys.exit(read_settings_window.main(details))
