#pragma once

class QWidget;

// Whether a modal window keeps the user's clicks and keys from `widget`'s window: a window-modal
// dialog blocks the window it was opened from (and that window's own parents), an application-
// modal one every window but those opened from it.
bool isBlockedByModalWindow(const QWidget *widget);

// Whether the user's clicks and keys reach `widget` now: it is enabled, shown, and no modal window
// blocks its window. What a screen reader does to a control waits on the same.
bool takesUserInput(const QWidget *widget);
