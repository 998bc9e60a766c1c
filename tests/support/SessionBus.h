#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private D-Bus session bus for end-to-end tests: nothing can be activated on it, and nothing of
// the developer's own desktop is reachable through it.
class SessionBus {
public:
    SessionBus() = default;
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    bool start(QString *error = nullptr);
    // The value of DBUS_SESSION_BUS_ADDRESS for processes on this bus.
    QString address() const { return address_; }
    // This test process's own connection to the bus.
    QDBusConnection connection() const;

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QString connectionName_;
};
