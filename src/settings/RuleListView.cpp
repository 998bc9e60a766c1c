#include "settings/RuleListView.h"

#include "settings/RowListAccessibility.h"

#include <QDropEvent>

RuleListView::RuleListView(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSpacing(1);
    // The rows paint their own background, the selection included.
    QPalette clear = palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Highlight})
        clear.setColor(role, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    RowListAccessibility::exposeRows(this);
}

int RuleListView::dropRowAt(const QPoint &position) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return count();
    const QRect box = visualRect(index);
    return position.y() < box.center().y() ? index.row() : index.row() + 1;
}

void RuleListView::dropEvent(QDropEvent *event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QList<int> rows;
    for (const QModelIndex &index : selectedIndexes())
        rows.append(index.row());
    const int toRow = dropRowAt(event->position().toPoint());
    // Qt must not move the rows itself: the configuration is the list.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // After the drag has ended: the list is rebuilt from the configuration once it has moved.
    if (!rows.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, rows, toRow] { Q_EMIT moveRequested(rows, toRow); }, Qt::QueuedConnection);
}
