#pragma once

#include "picker/ApplicationInputMonitor.h"

#include <QObject>

class QWindow;

// The application's input while a picker is on screen, seen through an application-wide event
// filter: key presses are reported and swallowed (shortcuts included), key releases pass, and a
// mouse press in any window but the picker's own is reported and still delivered.
class QtApplicationInputMonitor : public QObject, public ApplicationInputMonitor {
    Q_OBJECT
public:
    // `isPickerWindow` tells the picker's own window from the application's other windows.
    explicit QtApplicationInputMonitor(std::function<bool(const QWindow *)> isPickerWindow,
                                       QObject *parent = nullptr);
    ~QtApplicationInputMonitor() override;

    void start(Handlers handlers) override;
    void stop() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(const QWindow *)> isPickerWindow_;
    Handlers handlers_;
    bool active_ = false;
};
