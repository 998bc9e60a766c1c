#pragma once

#include <QObject>

class QWidget;

// Keeps a drop-down or a slider from changing under a wheel that only passes over it, as when
// the page scrolls: the wheel reaches the control only while it has the keyboard focus, and
// otherwise scrolls the page around it. The wheel alone does not give the control the focus.
class WheelNeedsFocus : public QObject {
    Q_OBJECT
public:
    // Guards `control` for its lifetime.
    static void guard(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelNeedsFocus(QWidget *control);
};
