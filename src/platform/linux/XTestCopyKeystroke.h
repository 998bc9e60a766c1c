#pragma once

#include "platform/CopyKeystroke.h"

#include <QByteArray>
#include <QObject>

struct _XDisplay;

// Sends Ctrl+Insert through XTest once no key is held any more (the hotkey's own keys would
// otherwise turn it into another chord, or take it into the hotkey's grab); when keys stay held
// for a second, it sends nothing. Ctrl+Insert copies in GTK, Qt and the
// browsers; unlike Ctrl+C it never interrupts the program running in a terminal.
//
// On a Wayland session XTest reaches only X11 windows: the chord is sent only while an X11
// application's window has the focus, else nothing is sent (and the selection or clipboard is
// read as it stands).
class XTestCopyKeystroke : public QObject, public CopyKeystroke {
public:
    static constexpr int releasePollMs = 10;
    static constexpr int releaseWaitMs = 1000;

    // `displayName` empty: the display Qt uses, else $DISPLAY.
    explicit XTestCopyKeystroke(QByteArray displayName = {}, bool waylandSession = false,
                                QObject *parent = nullptr);
    ~XTestCopyKeystroke() override;

    void postCopy(std::function<void(bool posted)> done) override;

private:
    bool open();
    bool keysHeld() const;
    bool focusIsOnAnX11Window() const;
    void sendWhenReleased(int waitedMs, const std::function<void(bool)> &done);
    bool send();

    QByteArray displayName_;
    bool waylandSession_;
    _XDisplay *display_ = nullptr;
    bool unavailable_ = false;
};
