#pragma once

#include "WaitUntil.h"

#include <QProcess>
#include <QString>

// A private X server for end-to-end tests. Xvfb picks a free display itself and reports it when it
// accepts connections, so parallel test runs never collide and never race the server's start.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Starts the server and waits until it is ready. On failure `error` says why.
    bool start(QString *error = nullptr, int timeoutMs = patientTimeoutMs);
    void stop();

    bool isRunning() const { return process_.state() == QProcess::Running; }
    // The DISPLAY value, e.g. ":42"; empty until started.
    QString display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};
