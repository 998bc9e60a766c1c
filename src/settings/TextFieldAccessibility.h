#pragma once

class QLineEdit;

// A text field of the settings windows to a screen reader: it reads as Qt's own does (name,
// text, cursor, selection), and every edit the reader makes is made as typing makes it, so the
// pane that listens to the user's edits (`textEdited`) takes it. Qt's own sets the text as the
// program does, which the panes do not take, and edits a field whose window a modal dialog
// blocks; here such an edit waits, as the keys do.
//
// Call expose() right after making a field, before it is given a name or a text: Qt makes a
// field's interface at the first change it announces, and keeps that one.
namespace TextFieldAccessibility {

void expose(QLineEdit *field);

} // namespace TextFieldAccessibility
