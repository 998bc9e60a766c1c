#include "picker/QtPickerSurface.h"

#include "picker/PickerInputView.h"
#include "picker/RadialPickerPanel.h"
#include "picker/RadialPickerWidget.h"

#include <QKeyEvent>
#include <cmath>

QtPickerSurface::QtPickerSurface(const Clock &clock) : clock_(clock) {}

QtPickerSurface::~QtPickerSurface() = default;

RadialPickerPanel &QtPickerSurface::panel() {
    if (!panel_) {
        panel_ = std::make_unique<RadialPickerPanel>();
        connectInput();
    }
    return *panel_;
}

void QtPickerSurface::setInput(Input input) {
    input_ = std::move(input);
    if (panel_)
        connectInput();
}

void QtPickerSurface::connectInput() {
    PickerInputView &view = *panel_->inputView();
    view.onHover = input_.onHover;
    view.onSelect = input_.onSelect;
    view.onCancel = input_.onCancel;
    view.onCenterClick = input_.onCenterClick;
    panel_->onCloseRequest = input_.onCancel;
    panel_->onKeyPress = [onKey = input_.onKeyBetweenSessions](QKeyEvent *event) {
        if (onKey)
            onKey(VirtualKeyEvent::fromQKeyEvent(*event));
    };
    view.currentTime = [this] { return clock_.now(); };
}

void QtPickerSurface::display(const PickerModel &model) {
    panel().pickerView()->setView(model.view());
}

void QtPickerSurface::prepareInput(const PickerLayout &layout, TimePoint ignoreCenterClicksUntil,
                                   QPointF restingPointer) {
    PickerInputView &view = *panel().inputView();
    view.layout = layout;
    view.ignoreCenterClicksUntil = ignoreCenterClicksUntil;
    view.restingPointer = {restingPointer, ignoreCenterClicksUntil};
}

// Widgets have whole-pixel sizes: the side is rounded up, which keeps the disc centred.
void QtPickerSurface::setFrame(const QRectF &frame) {
    const QPoint origin(static_cast<int>(std::round(frame.x())),
                        static_cast<int>(std::round(frame.y())));
    const QSize size(static_cast<int>(std::ceil(frame.width())),
                     static_cast<int>(std::ceil(frame.height())));
    panel().setFrame(QRect(origin, size));
}

void QtPickerSurface::orderFront() {
    panel().setAlpha(1);
    panel().orderFront();
}

void QtPickerSurface::orderOut() {
    if (panel_)
        panel_->orderOut();
}

void QtPickerSurface::releaseInput() {
    if (panel_)
        panel_->letGo();
}

void QtPickerSurface::catchUpWithPointer() {
    if (panel_)
        panel_->inputView()->catchUpWithPointer();
}

// Shown once fully transparent and far off screen, without taking the keyboard, so the native
// window and the drawing's caches exist before the first link arrives.
void QtPickerSurface::warmUp(const PickerModel &idleModel) {
    RadialPickerPanel &window = panel();
    window.pickerView()->setView(idleModel.view());
    window.setAlpha(0);
    window.setFrame(QRect(-10000, -10000, 300, 300));
    window.show();
    window.pickerView()->warmUp();
    window.hide();
}
