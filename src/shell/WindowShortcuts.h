#pragma once

#include <QKeySequence>
#include <functional>

class QWidget;

// Vorlotap's own keys: Ctrl+, opens the settings, Ctrl+P pauses or resumes the picker and Ctrl+Q
// quits, in each of its windows (the settings, the welcome window). The tray menu shows them but
// cannot take them: a panel hands no keys to a tray icon's menu.
namespace WindowShortcuts {

QKeySequence settings();
QKeySequence pause();
QKeySequence quit();

struct Commands {
    std::function<void()> openSettings;
    std::function<void()> togglePause;
    std::function<void()> quit;
};

// The keys act while `window` is the active window.
void install(QWidget &window, Commands commands);

} // namespace WindowShortcuts
