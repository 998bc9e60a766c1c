#pragma once

#include <QEvent>
#include <QPointF>
#include <QRect>
#include <functional>

class QWindow;

// The mouse over the picker panel's transparent margin, where the panel itself lets it through:
// without a compositor the panel is cut to its disc, and a press in the margin would land on the
// window below. An implementation takes the margin beneath the panel and reports what the mouse
// does there, so that a press in the margin can still start a drag onto a slice.
class PanelMarginInput {
public:
    // A press, move or release with the buttons held after it, at a global position
    // (device-independent pixels).
    using Handler = std::function<void(QEvent::Type type, Qt::MouseButton button,
                                       Qt::MouseButtons buttons, QPointF globalPosition)>;

    virtual ~PanelMarginInput() = default;

    // Takes the mouse over `frame` (global, device-independent pixels) just beneath `panel`, or
    // follows a panel that moved or was raised; until uncover().
    virtual void cover(const QWindow &panel, const QRect &frame, Handler handler) = 0;
    virtual void uncover() = 0;
};
