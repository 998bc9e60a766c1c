#include "settings/RowListAccessibility.h"
#include "settings/ListedChildrenAccessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QItemSelectionModel>

namespace {

const char *const rowsAreItems = "vorlotapRowsAreItems";

bool exposesRows(const QObject *object) {
    return object && object->property(rowsAreItems).toBool();
}

// The list whose row `widget` is, when it is one.
QAbstractItemView *listOfRow(const QWidget *widget) {
    const QWidget *viewport = widget->parentWidget();
    auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport && exposesRows(view) ? view : nullptr;
}

QModelIndex indexOfRow(const QAbstractItemView *view, int row) {
    return view->model() ? view->model()->index(row, 0, view->rootIndex()) : QModelIndex();
}

int rowCount(const QAbstractItemView *view) {
    return view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
}

// The row that shows `widget`, or -1.
int rowOfWidget(const QAbstractItemView *view, const QWidget *widget) {
    const QModelIndex guess = view->indexAt(widget->geometry().center());
    if (guess.isValid() && view->indexWidget(guess) == widget)
        return guess.row();
    for (int row = 0; row < rowCount(view); ++row)
        if (view->indexWidget(indexOfRow(view, row)) == widget)
            return row;
    return -1;
}

// The rows that have a widget now, in row order (a long list makes widgets only for the rows in
// view and around them).
QList<QWidget *> rowWidgets(const QAbstractItemView *view) {
    QList<QWidget *> found;
    for (int row = 0; row < rowCount(view); ++row)
        if (QWidget *widget = view->indexWidget(indexOfRow(view, row)))
            found.append(widget);
    return found;
}

// The list: its children are the row widgets, in row order.
class RowList : public ListedChildrenAccessible {
public:
    explicit RowList(QAbstractItemView *view) : ListedChildrenAccessible(view, QAccessible::List) {}

    QAccessibleInterface *childAt(int x, int y) const override {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        QWidget *row = index.isValid() ? view()->indexWidget(index) : nullptr;
        return row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    }

protected:
    QList<QWidget *> listedChildren() const override { return rowWidgets(view()); }

private:
    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }
};

// One row: read by its name; its children are the controls a user can reach inside it.
class RowItem : public QAccessibleWidget {
public:
    RowItem(QWidget *row, QAbstractItemView *view)
        : QAccessibleWidget(row, QAccessible::ListItem), list(view) {}

    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(list);
    }
    int childCount() const override { return int(controls().size()); }
    QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> shown = controls();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        auto *control = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
        return int(controls().indexOf(control));
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        for (QWidget *control : controls())
            if (QRect(control->mapToGlobal(QPoint()), control->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(control);
        return nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.focusable = true;
        const int row = rowOfWidget(list, widget());
        const QModelIndex index = indexOfRow(list, row);
        if (list->selectionModel() && index.isValid()) {
            state.selected = list->selectionModel()->isSelected(index);
            state.focused = list->hasFocus() && list->currentIndex() == index;
        }
        return state;
    }

private:
    QList<QWidget *> controls() const {
        QList<QWidget *> found;
        for (QWidget *child : widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if ((child->focusPolicy() & Qt::TabFocus) && !child->isHidden())
                found.append(child);
        return found;
    }

    QAbstractItemView *list;
};

QAccessibleInterface *rowListFactory(const QString &, QObject *object) {
    if (exposesRows(object) && object->isWidgetType())
        if (auto *view = qobject_cast<QAbstractItemView *>(object))
            return new RowList(view);
    if (auto *widget = qobject_cast<QWidget *>(object))
        if (QAbstractItemView *view = listOfRow(widget))
            return new RowItem(widget, view);
    return nullptr;
}

} // namespace

namespace RowListAccessibility {

void exposeRows(QAbstractItemView *view) {
    // Qt installs a factory once, however often it is asked to.
    QAccessible::installFactory(rowListFactory);
    view->setProperty(rowsAreItems, true);
    // An interface Qt made for the view before it was marked would stay cached: it goes, so the
    // next query makes the list of rows.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
    if (made && !dynamic_cast<RowList *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace RowListAccessibility
