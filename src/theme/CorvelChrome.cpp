#include "theme/CorvelChrome.h"

#include "theme/CorvelPalette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>
#include <QWindow>

namespace {

// Moves the window when a press lands on its background (not on a control inside it).
class BackgroundDrag : public QObject {
public:
    explicit BackgroundDrag(QWidget *window) : QObject(window), window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != window || event->type() != QEvent::MouseButtonPress)
            return false;
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton || window->childAt(press->position().toPoint()))
            return false;
        QWindow *handle = window->windowHandle();
        return handle && handle->startSystemMove();
    }

private:
    QWidget *window;
};

// Pop-ups are windows of their own and do not take their parent's palette: drop-down lists, the
// context menus of text fields, menus. Those of the themed window are given its palette before
// they are drawn.
class PopupPalette : public QObject {
public:
    explicit PopupPalette(QWidget *window) : QObject(window), window(window) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Paint) || !watched->isWidgetType())
            return false;
        // Qt gives a drop-down list the application's menu palette when it opens it: checked
        // again when anything in the pop-up is about to be drawn.
        QWidget *popup = static_cast<QWidget *>(watched)->window();
        const QWidget *parent = popup->parentWidget();
        if (popup->windowType() != Qt::Popup || !parent || parent->window() != window)
            return false;
        // A drop-down draws its entries with the menu palette wherever the list's own palette
        // leaves a colour unset, so the list takes the palette explicitly too.
        QList<QWidget *> parts = {popup};
        for (QAbstractItemView *list : popup->findChildren<QAbstractItemView *>())
            parts.append(list);
        for (QWidget *part : parts)
            if (part->palette() != window->palette() || part->palette().resolveMask() == 0)
                part->setPalette(window->palette());
        return false;
    }

private:
    QWidget *window;
};

const char *const chromeMark = "corvelChrome";

QPalette corvelPalette(QPalette palette) {
    using namespace CorvelPalette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, windowBackground());
        palette.setColor(group, QPalette::WindowText, text());
        palette.setColor(group, QPalette::Base, panel());
        palette.setColor(group, QPalette::AlternateBase, deepNavy());
        palette.setColor(group, QPalette::Text, text());
        palette.setColor(group, QPalette::Button, panel());
        palette.setColor(group, QPalette::ButtonText, ice());
        palette.setColor(group, QPalette::Highlight, withOpacity(cyan(), 0.35));
        palette.setColor(group, QPalette::HighlightedText, text());
        palette.setColor(group, QPalette::PlaceholderText, muted());
        palette.setColor(group, QPalette::ToolTipBase, panel());
        palette.setColor(group, QPalette::ToolTipText, text());
        palette.setColor(group, QPalette::Link, cyan());
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, windowBackground());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, muted());
    palette.setColor(QPalette::Disabled, QPalette::Text, muted());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, muted());
    // The style engraves disabled texts with this colour; left light, they outshine enabled ones.
    palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    return palette;
}

} // namespace

void applyCorvelChrome(QWidget *window) {
    window->setPalette(corvelPalette(window->palette()));
    window->setAutoFillBackground(true);
    // Once per window; the helpers are plain objects, told apart by a mark on the window.
    if (window->property(chromeMark).toBool())
        return;
    window->setProperty(chromeMark, true);
    window->installEventFilter(new BackgroundDrag(window));
    new PopupPalette(window);
}
