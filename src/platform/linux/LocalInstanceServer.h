#pragma once

#include "platform/InstanceServer.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

// The running instance's socket (see SingleInstance). Only peers of the same user are heard; a
// peer that sends too much, or too slowly, is dropped.
class LocalInstanceServer : public QObject, public InstanceServer {
    Q_OBJECT
public:
    static constexpr int peerTimeoutMs = 5000;

    explicit LocalInstanceServer(QObject *parent = nullptr);

    // Replaces a socket left behind by an instance that crashed, then listens. Call only while
    // holding the instance claim (SingleInstance::start gave the primary role).
    bool listen(const QString &socketPath, QString *error = nullptr);
    void setMessageHandler(Handler handler) override { handler_ = std::move(handler); }

private:
    void accept();
    void readFrom(QLocalSocket *peer);

    QLocalServer server_;
    Handler handler_;
};
