#pragma once

class QComboBox;

// A drop-down of the settings windows to a screen reader: it reads as Qt's own does (its chosen
// entry, and its list as its one child), and opening its list waits, as a click does, while a
// modal dialog blocks its window. Qt's own opens the list over the dialog.
//
// Call expose() right after making the drop-down, before it is given a name or entries: Qt makes
// its interface at the first change it announces, and keeps that one.
namespace ChoiceAccessibility {

void expose(QComboBox *choice);

} // namespace ChoiceAccessibility
