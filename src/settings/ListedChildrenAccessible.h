#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QWidget>

// A widget as a screen reader reads it, whose children are the widgets listedChildren() gives,
// in that order, instead of every child widget Qt would list.
class ListedChildrenAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(listedChildren().size()); }
    QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> children = listedChildren();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        auto *widget = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
        return widget ? int(listedChildren().indexOf(widget)) : -1;
    }

protected:
    virtual QList<QWidget *> listedChildren() const = 0;
};
