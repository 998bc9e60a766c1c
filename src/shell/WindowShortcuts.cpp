#include "shell/WindowShortcuts.h"

#include <QAction>
#include <QWidget>

namespace {

void addKey(QWidget &window, const QKeySequence &key, std::function<void()> run) {
    auto *action = new QAction(&window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window, [run = std::move(run)] {
        if (run)
            run();
    });
    window.addAction(action);
}

} // namespace

namespace WindowShortcuts {

QKeySequence settings() {
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

QKeySequence pause() {
    return QKeySequence(Qt::CTRL | Qt::Key_P);
}

QKeySequence quit() {
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}

void install(QWidget &window, Commands commands) {
    addKey(window, settings(), std::move(commands.openSettings));
    addKey(window, pause(), std::move(commands.togglePause));
    addKey(window, quit(), std::move(commands.quit));
}

} // namespace WindowShortcuts
