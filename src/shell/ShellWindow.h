#pragma once

#include <QWidget>
#include <functional>

// A top-level window of the shell (settings, welcome) that tells its owner when it closes.
class ShellWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Runs just before the window goes away after an accepted close.
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    // De-minimises, raises and activates the window, and brings it to the current workspace.
    void bringForward();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<void()> onClose_;
};
