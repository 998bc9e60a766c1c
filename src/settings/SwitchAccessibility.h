#pragma once

class QAbstractButton;

// A settings switch reads as a check box to a screen reader, and pressing or toggling it there
// clicks it, as a user's click does. (Qt's own toggle only flips the checked state, which the
// panes do not take as the user's change: they answer `clicked`.)
namespace SwitchAccessibility {

void expose(QAbstractButton *toggle);

} // namespace SwitchAccessibility
