#pragma once

#include <QKeySequence>
#include <functional>

class QWidget;

// Vorlotap's own keys: Ctrl+, opens the settings and Ctrl+Q quits, in each of its windows (the
// settings, the welcome window). The tray menu shows them but cannot take them: a panel hands no
// keys to a tray icon's menu.
namespace WindowShortcuts {

QKeySequence settings();
QKeySequence quit();

// Both keys act while `window` is the active window.
void install(QWidget &window, std::function<void()> openSettings, std::function<void()> quit);

} // namespace WindowShortcuts
