#pragma once

class QDialog;
class QWidget;

// The window a dialog opened from `widget` belongs to: a dialog is owned by the window, never by
// a pane or editor that a reload may replace while it is open.
QWidget *dialogOwner(QWidget *widget);

// Shows `dialog` modal to its parent window only and returns at once; it deletes itself once
// closed. No nested event loop runs, so nothing can delete what opened the dialog while its
// caller still waits, and the picker and the other windows keep their keys and clicks.
void openWindowModal(QDialog *dialog);
