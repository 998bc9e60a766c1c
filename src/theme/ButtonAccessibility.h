#pragma once

#include <QAccessible>

class QAbstractButton;

// The buttons of the settings windows to a screen reader: each reads as the role it is given, and
// every action the reader offers on it (press, and toggle where it can be checked) clicks it, as
// the user's click does. Qt's own toggle only flips the checked state, which the panes do not
// take as the user's change (they answer `clicked`), and its actions reach a button whose window
// a modal dialog blocks, where no click can. A button that opens a menu offers to show it, and
// answers the reader before the menu opens.
//
// Call expose() first thing in a button's constructor: setting its text announces the new name,
// which makes Qt's own interface for the button, and Qt keeps that one for good.
namespace ButtonAccessibility {

void expose(QAbstractButton *button, QAccessible::Role role);

} // namespace ButtonAccessibility
