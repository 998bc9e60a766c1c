#pragma once

class QWidget;

// The themed window chrome of the settings and welcome windows, applied before the window is
// shown: the dark palette, the ink background, and dragging the window by its background.
void applyCorvelChrome(QWidget *window);
