#include "picker/PickerInputView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

namespace {

// About one display frame.
constexpr int pointerWatchMs = 16;
// The pointer is watched this long at most after it entered; then only its events count.
constexpr int pointerWatchLimitMs = 500;

} // namespace

PickerInputView::PickerInputView(QWidget *parent)
    : QWidget(parent), pointerWatch(new QTimer(this)) {
    setMouseTracking(true);
    pointerWatch->setInterval(pointerWatchMs);
    connect(pointerWatch, &QTimer::timeout, this, &PickerInputView::watchTick);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

QPointF PickerInputView::offsetOf(QPointF position) const {
    return position - QRectF(rect()).center();
}

void PickerInputView::mouseMoveEvent(QMouseEvent *event) {
    stopWatching();
    const QPointF offset = offsetOf(event->position());
    if (event->buttons() & Qt::LeftButton)
        drag(offset);
    else if (event->buttons() == Qt::NoButton)
        hover(offset);
    event->accept();
}

void PickerInputView::mousePressEvent(QMouseEvent *event) {
    stopWatching();
    if (event->button() == Qt::LeftButton) {
        mouseDownOffset = offsetOf(event->position());
        pressedAtRest = restingPointer.covers(event->globalPosition(), currentTime());
    }
    event->accept();
}

// Qt turns the second press of a double click into this event; it is a press all the same.
void PickerInputView::mouseDoubleClickEvent(QMouseEvent *event) {
    mousePressEvent(event);
}

void PickerInputView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        release(offsetOf(event->position()), event->globalPosition());
    event->accept();
}

void PickerInputView::enterEvent(QEnterEvent *event) {
    watchForUnreportedMove(event->globalPosition().toPoint());
}

void PickerInputView::leaveEvent(QEvent *) {
    stopWatching();
    if (onHover)
        onHover(std::nullopt);
}

void PickerInputView::hideEvent(QHideEvent *) {
    stopWatching();
}

// Qt drops a pointer movement that ends where it last saw the pointer, even when the pointer has
// been elsewhere since, outside this application's windows, where Qt sees no movement. The panel
// appears under the pointer, so the first movement after it appears can be such a one: it would
// go unreported, and the slice under the pointer unlit. Until Qt reports a mouse event, the
// pointer is watched here instead, for a short while (a pointer at rest costs nothing after it),
// and looked at again before every key press is handled.
void PickerInputView::watchForUnreportedMove(QPoint at) {
    enteredAt = at;
    watchTicksLeft = pointerWatchLimitMs / pointerWatchMs;
    pointerWatch->start();
}

void PickerInputView::stopWatching() {
    enteredAt.reset();
    pointerWatch->stop();
}

void PickerInputView::watchTick() {
    if (--watchTicksLeft <= 0)
        pointerWatch->stop();
    catchUpWithPointer();
}

void PickerInputView::catchUpWithPointer() {
    // A press reaches the view through Qt in any case, and is never dropped.
    if (!enteredAt || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QPoint now = QCursor::pos();
    if (now == *enteredAt)
        return;
    stopWatching();
    hover(offsetOf(mapFromGlobal(QPointF(now))));
}

// Scrolling and the other buttons stop here: they never select, cancel or hover.
void PickerInputView::wheelEvent(QWheelEvent *event) {
    event->accept();
}

void PickerInputView::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
}

void PickerInputView::hover(QPointF offset) {
    if (onHover)
        onHover(layout.zoneAt(offset));
}

// Beyond the disc the slice in that direction stays highlighted: a drag never reports outside.
void PickerInputView::drag(QPointF offset) {
    if (!onHover)
        return;
    const auto slice = PickerLayout::distance(offset) > layout.centerSize / 2
                           ? layout.sliceIndexForAngle(PickerLayout::angle(offset))
                           : std::nullopt;
    onHover(slice ? PickerLayout::Zone::slice(*slice) : PickerLayout::Zone::center());
}

void PickerInputView::release(QPointF releaseOffset, QPointF globalPosition) {
    // A release without a recorded press counts as pressed where it was released.
    const QPointF pressOffset = mouseDownOffset.value_or(releaseOffset);
    const bool atRest =
        mouseDownOffset ? pressedAtRest : restingPointer.covers(globalPosition, currentTime());
    mouseDownOffset.reset();
    pressedAtRest = false;

    const double moved = PickerLayout::distance(releaseOffset - pressOffset);
    if (atRest && moved < clickSlop)
        return;
    const double half = layout.centerSize / 2;
    const double pressDistance = PickerLayout::distance(pressOffset);
    const bool pressedInCenter = pressDistance <= half;
    const bool pressedAwayFromSlices =
        pressDistance > half && (pressDistance > layout.discRadius ||
                                 !layout.sliceIndexForAngle(PickerLayout::angle(pressOffset)));

    if (pressedAwayFromSlices && moved < clickSlop) {
        if (onCancel)
            onCancel();
        return;
    }
    if (PickerLayout::distance(releaseOffset) > half) {
        if (const auto slice = layout.sliceIndexForAngle(PickerLayout::angle(releaseOffset))) {
            if (onSelect)
                onSelect(*slice);
            return;
        }
    }
    if (pressedInCenter && currentTime() >= ignoreCenterClicksUntil && onCenterClick)
        onCenterClick();
}
