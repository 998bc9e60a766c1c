#pragma once

#include <QString>
#include <QStringList>

struct _XDisplay;

// Another application's window that fills the screen beneath the picker, holds the keyboard
// focus and notes every key and click that reaches it, on a connection of its own.
class WitnessWindow {
public:
    explicit WitnessWindow(const QString &display);
    ~WitnessWindow();
    WitnessWindow(const WitnessWindow &) = delete;
    WitnessWindow &operator=(const WitnessWindow &) = delete;

    // Mapped and given the keyboard focus; a window manager may take a while.
    bool isReady();
    // The names of the keys pressed in it ("z", "2", "Escape"), in order.
    QStringList keys();
    int clicks();

private:
    void readEvents();
    void askToBeActivated();

    _XDisplay *display_ = nullptr;
    unsigned long window_ = 0;
    QStringList keys_;
    int clicks_ = 0;
};
