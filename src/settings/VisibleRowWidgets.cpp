#include "settings/VisibleRowWidgets.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {

// Rows kept ready above and below the view, so that a short scroll shows finished rows.
constexpr int rowsAround = 4;

} // namespace

VisibleRowWidgets::VisibleRowWidgets(QAbstractItemView *view, Make make, Fill fill)
    : QObject(view), view(view), viewport(view->viewport()), make(std::move(make)),
      fill(std::move(fill)) {
    QScrollBar *scroll = view->verticalScrollBar();
    connect(scroll, &QScrollBar::valueChanged, this, &VisibleRowWidgets::place);
    connect(scroll, &QScrollBar::rangeChanged, this, &VisibleRowWidgets::placeLater);
    QAbstractItemModel *model = view->model();
    // Rows come and go in bulk; they are placed once the view has laid them out.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &VisibleRowWidgets::placeLater);
    connect(model, &QAbstractItemModel::rowsMoved, this, &VisibleRowWidgets::placeLater);
    connect(model, &QAbstractItemModel::modelReset, this, &VisibleRowWidgets::placeLater);
    connect(model, &QAbstractItemModel::layoutChanged, this, &VisibleRowWidgets::placeLater);
    viewport->installEventFilter(this);
}

void VisibleRowWidgets::refresh() {
    place();
    for (const QPersistentModelIndex &index : std::as_const(withWidgets))
        if (QWidget *shown = view->indexWidget(index))
            fill(shown, index.row());
}

QWidget *VisibleRowWidgets::widget(int row) const {
    return view->indexWidget(view->model()->index(row, 0, view->rootIndex()));
}

void VisibleRowWidgets::orderTabStops(QWidget *first,
                                      const std::function<QWidget *(QWidget *row)> &stopOf) const {
    QWidget *previous = first;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        if (QWidget *rowWidget = widget(row)) {
            QWidget::setTabOrder(previous, stopOf(rowWidget));
            previous = stopOf(rowWidget);
        }
    }
}

bool VisibleRowWidgets::eventFilter(QObject *watched, QEvent *event) {
    // At once, so that the first frame at a new size already shows its rows. The viewport is
    // compared by the pointer kept from the start: it still sends events while the view that owns
    // it is being destroyed, when the view is no longer a scroll area to ask.
    if (event->type() == QEvent::Resize && watched == viewport)
        place();
    return QObject::eventFilter(watched, event);
}

void VisibleRowWidgets::placeLater() {
    if (placeQueued)
        return;
    placeQueued = true;
    QTimer::singleShot(0, this, [this] {
        placeQueued = false;
        place();
    });
}

void VisibleRowWidgets::place() {
    if (placing)
        return;
    placing = true;
    const auto [first, last] = rowsInView();
    QList<QPersistentModelIndex> kept;
    for (const QPersistentModelIndex &index : std::as_const(withWidgets)) {
        if (index.isValid() && index.row() >= first && index.row() <= last) {
            kept.append(index);
            continue;
        }
        if (!index.isValid())
            continue;
        const QPointer<QWidget> leaving = view->indexWidget(index);
        view->setIndexWidget(index, nullptr);
        delete leaving.data();
    }
    bool madeAny = false;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
        if (view->indexWidget(index))
            continue;
        // Placed before it is filled: what it says to a screen reader depends on where it is.
        QWidget *made = make();
        view->setIndexWidget(index, made);
        fill(made, row);
        kept.append(index);
        madeAny = true;
    }
    withWidgets = kept;
    fitToViewport();
    placing = false;
    if (madeAny)
        Q_EMIT rowsMade();
}

// A row is never wider than the list, whatever the view makes of its items' widths: its texts
// shorten to fit, and its controls at the right end stay in view. A list whose horizontal scroll
// bar is off places its row widgets at the width it had before when it narrows (a pane built
// detached, at a default width, and then laid out in the window), and takes the new width for its
// contents only after.
void VisibleRowWidgets::fitToViewport() {
    const int width = view->viewport()->width();
    for (const QPersistentModelIndex &index : std::as_const(withWidgets)) {
        QWidget *row = view->indexWidget(index);
        if (!row)
            continue;
        const int inset = std::max(0, view->visualRect(index).x());
        row->setMaximumWidth(std::max(0, width - 2 * inset));
    }
}

std::pair<int, int> VisibleRowWidgets::rowsInView() const {
    const QModelIndex root = view->rootIndex();
    const int count = view->model()->rowCount(root);
    // visualRect lays the rows out first when the view has a layout pending.
    const auto box = [&](int row) { return view->visualRect(view->model()->index(row, 0, root)); };
    const auto firstRow = [&](int from, auto isPast) {
        int low = from;
        int high = count;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (isPast(box(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    const int height = view->viewport()->height();
    const int first = firstRow(0, [](const QRect &rect) { return rect.bottom() >= 0; });
    const int after = firstRow(first, [height](const QRect &rect) { return rect.top() >= height; });
    return {std::max(0, first - rowsAround), std::min(count - 1, after - 1 + rowsAround)};
}
