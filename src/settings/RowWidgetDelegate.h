#pragma once

#include <QStyledItemDelegate>

// The delegate of a list whose rows are widgets: on screen the row widget draws the row, so the
// delegate only gives rows their height. Anywhere else (the image a dragged row carries) it draws
// the row's widget.
class RowWidgetDelegate : public QStyledItemDelegate {
public:
    RowWidgetDelegate(int rowHeight, QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int rowHeight;
    QAbstractItemView *view;
};
