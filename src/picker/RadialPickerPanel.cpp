#include "picker/RadialPickerPanel.h"

#include "picker/CenterReadout.h"
#include "picker/PanelKeyboardGrab.h"
#include "picker/PickerInputView.h"
#include "picker/RadialPickerWidget.h"
#include "platform/PanelMarginInput.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QStackedLayout>
#include <QToolTip>
#include <QWindow>
#include <cmath>

RadialPickerPanel::RadialPickerPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      drawing(new RadialPickerWidget(this)), input(new PickerInputView(this)),
      keyboard(new PanelKeyboardGrab(*this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Vorlotap"));

    // The input view lies over the drawing and covers the whole panel.
    auto *stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(drawing);
    stack->addWidget(input);
    input->raise();

    connect(drawing, &RadialPickerWidget::frameAdvanced, this, &RadialPickerPanel::updateShape);
    input->installEventFilter(this);
    keyboard->onReleasedAfterKeysUp = [this] {
        if (hideOnceKeysAreUp)
            orderOut();
    };
    resize(400, 400);
}

RadialPickerPanel::~RadialPickerPanel() = default;

void RadialPickerPanel::setCompositorProbe(std::function<bool()> probe) {
    compositorProbe = std::move(probe);
}

void RadialPickerPanel::setMarginInput(PanelMarginInput *margin) {
    marginInput = margin;
}

void RadialPickerPanel::setHeldKeysProbe(std::function<QList<quint32>()> probe) {
    keyboard->setHeldKeysProbe(std::move(probe));
}

void RadialPickerPanel::setFreedKeyboardCatch(FreedKeyboardCatch *freedCatch) {
    keyboard->setFreedKeyboardCatch(freedCatch);
}

void RadialPickerPanel::setFrame(const QRect &frame) {
    setGeometry(frame);
    updateShape();
}

void RadialPickerPanel::setAlpha(double alpha) {
    setWindowOpacity(alpha);
}

void RadialPickerPanel::orderFront() {
    hideOnceKeysAreUp = false;
    setTransparentForInput(false);
    shapedToDisc = !(compositorProbe && compositorProbe());
    updateShape();
    show();
    raise();
    coverMargin();
    keyboard->take();
    QCoreApplication::instance()->installEventFilter(this);
}

void RadialPickerPanel::letGo() {
    if (marginInput)
        marginInput->uncover();
    setTransparentForInput(true);
    keyboard->releaseOnceKeysAreUp();
}

// An X keyboard grab ends when its window is hidden: the panel stays (drawn empty by then)
// until the keys are up.
void RadialPickerPanel::orderOut() {
    if (keyboard->isWaitingForKeysUp()) {
        hideOnceKeysAreUp = true;
        return;
    }
    hideOnceKeysAreUp = false;
    QCoreApplication::instance()->removeEventFilter(this);
    keyboard->release();
    if (marginInput)
        marginInput->uncover();
    hide();
}

void RadialPickerPanel::keyPressEvent(QKeyEvent *event) {
    // The repeats of the key that ended the session go nowhere.
    if (onKeyPress && !keyboard->isAwaited(event->nativeScanCode()))
        onKeyPress(event);
    event->accept();
}

// Set on the native window only: the widget keeps its flags, and so stays on screen.
void RadialPickerPanel::setTransparentForInput(bool transparent) {
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, transparent);
}

bool RadialPickerPanel::eventFilter(QObject *watched, QEvent *event) {
    // Seen here whichever window of the application Qt hands the key to.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress)
        keyboard->keyReleased(static_cast<QKeyEvent *>(event)->nativeScanCode());
    if (event->type() == QEvent::Expose)
        stayAbove(qobject_cast<QWindow *>(watched));
    if (watched != input || event->type() != QEvent::ToolTip)
        return false;
    // The centre says what pressing it does.
    auto *help = static_cast<QHelpEvent *>(event);
    const QPointF offset = input->offsetOf(help->pos());
    if (input->layout.zoneAt(offset) == PickerLayout::Zone::center())
        QToolTip::showText(help->globalPos(),
                           helpText(centerActionMode(drawing->view().copyLinkControl)), input);
    else
        QToolTip::hideText();
    return true;
}

// Window managers put a newly shown window on top, and without one X does the same: a window of
// this application that appears while the picker is up (an alert, the settings) must not cover
// it. Windows that never take focus (tooltips, the HUD) may stay above it.
void RadialPickerPanel::stayAbove(const QWindow *window) {
    if (!window || window == windowHandle() || !window->isVisible() || !isVisible())
        return;
    const Qt::WindowType type = window->type();
    if (type == Qt::ToolTip || type == Qt::Popup ||
        window->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    raise();
    coverMargin();
}

// The window cut to the disc lets the margin's presses through: they are taken beneath it
// instead, and handed to the input view as if they had landed on the panel.
void RadialPickerPanel::coverMargin() {
    if (!marginInput || !windowHandle())
        return;
    if (!shapedToDisc) {
        marginInput->uncover();
        return;
    }
    marginInput->cover(
        *windowHandle(), geometry(),
        [this](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               QPointF globalPosition) { marginMouse(type, button, buttons, globalPosition); });
}

void RadialPickerPanel::marginMouse(QEvent::Type type, Qt::MouseButton button,
                                    Qt::MouseButtons buttons, QPointF globalPosition) {
    const QPointF local = input->mapFromGlobal(globalPosition);
    QMouseEvent event(type, local, globalPosition, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(input, &event);
}

// The panel is only ever hidden. Hidden first: ending the session may already show the next
// link's picker.
void RadialPickerPanel::closeEvent(QCloseEvent *event) {
    event->ignore();
    orderOut();
    if (onCloseRequest)
        onCloseRequest();
}

// Without a compositor nothing around the disc can be see-through, so the window takes the
// disc's shape (following the hide animation as the disc shrinks).
void RadialPickerPanel::updateShape() {
    if (!shapedToDisc) {
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    const double radius = std::ceil(drawing->visibleDiscRadius()) + 1;
    const QPointF middle = QRectF(rect()).center();
    const QRect disc(static_cast<int>(std::floor(middle.x() - radius)),
                     static_cast<int>(std::floor(middle.y() - radius)),
                     static_cast<int>(2 * radius), static_cast<int>(2 * radius));
    const QRegion shape(disc, QRegion::Ellipse);
    if (shape != mask())
        setMask(shape);
}
