#include "settings/ShownChildrenAccessibility.h"
#include "settings/ListedChildrenAccessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QStackedWidget>
#include <optional>

namespace {

// The children Qt would list for `widget`, less the hidden ones.
QList<QWidget *> shownChildren(const QWidget *widget) {
    QList<QWidget *> shown;
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isHidden() && !qobject_cast<QFocusFrame *>(child) &&
            child->objectName() != QLatin1String("qt_rubberband"))
            shown.append(child);
    return shown;
}

// A container as Qt presents it, with the same role, listing only its shown children.
class ShownChildren : public ListedChildrenAccessible {
public:
    ShownChildren(QWidget *widget, QAccessible::Role role)
        : ListedChildrenAccessible(widget, role) {}

protected:
    QList<QWidget *> listedChildren() const override { return shownChildren(widget()); }
};

// An item view's rows and editors are the view's to present.
bool isInsideItemView(const QWidget *widget) {
    const QWidget *parent = widget->parentWidget();
    const auto *view =
        parent ? qobject_cast<const QAbstractItemView *>(parent->parentWidget()) : nullptr;
    return view && view->viewport() == parent;
}

// The role of Qt's own interface for `widget` when that interface is a plain container's, which
// lists all child widgets; none for widgets Qt presents with an interface of their own.
std::optional<QAccessible::Role> containerRole(const QWidget *widget) {
    for (const QMetaObject *type = widget->metaObject(); type; type = type->superClass()) {
        if (type == &QStackedWidget::staticMetaObject)
            return QAccessible::LayeredPane;
        if (type == &QFrame::staticMetaObject)
            return QAccessible::Border;
        if (type == &QWidget::staticMetaObject)
            return QAccessible::Client;
        // Any other of Qt's widget classes (QLabel, QPushButton, QScrollArea, …).
        if (type->className()[0] == 'Q')
            return std::nullopt;
    }
    return std::nullopt;
}

QAccessibleInterface *shownChildrenFactory(const QString &, QObject *object) {
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || isInsideItemView(widget))
        return nullptr;
    const std::optional<QAccessible::Role> role = containerRole(widget);
    return role ? new ShownChildren(widget, *role) : nullptr;
}

} // namespace

namespace ShownChildrenAccessibility {

void install() {
    // Qt installs a factory once, however often it is asked to.
    QAccessible::installFactory(shownChildrenFactory);
}

} // namespace ShownChildrenAccessibility
