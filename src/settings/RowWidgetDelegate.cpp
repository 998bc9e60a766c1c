#include "settings/RowWidgetDelegate.h"

#include <QAbstractItemView>
#include <QPainter>

RowWidgetDelegate::RowWidgetDelegate(int rowHeight, QAbstractItemView *view)
    : QStyledItemDelegate(view), rowHeight(rowHeight), view(view) {}

void RowWidgetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const {
    if (painter->device() == view->viewport())
        return;
    QWidget *row = view->indexWidget(index);
    if (!row)
        return;
    painter->save();
    // The row's own background is translucent; the image is laid on the window's colour, so that
    // it reads as the row wherever it is dragged.
    painter->fillRect(option.rect, view->palette().color(QPalette::Window));
    painter->translate(option.rect.topLeft());
    row->render(painter, {}, {}, QWidget::DrawChildren);
    painter->restore();
}

QSize RowWidgetDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    return {0, rowHeight};
}
