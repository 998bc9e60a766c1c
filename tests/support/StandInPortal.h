#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

// One shortcut as it travels on the bus: a(sa{sv}).
struct StandInShortcut {
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(StandInShortcut)

// The desktop portal's GlobalShortcuts interface, as a stand-in on a private bus written for the
// tests: it opens sessions, records every binding request, answers each with a trigger text of
// its own (or refuses it), and presses a shortcut on demand by emitting Activated.
class StandInPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    // One BindShortcuts call for one shortcut.
    struct Binding {
        QString session;
        QString shortcutID;
        QString description;
        QString preferredTrigger;
        bool operator==(const Binding &) const = default;
    };

    // The answer to BindShortcuts: 0 binds, 1 is the user's refusal, 2 another failure.
    uint bindAnswer = 0;
    // The desktop's text for the trigger it binds; by default the preferred trigger with "bound "
    // before it, so a test sees which text came from the desktop.
    QString triggerDescription;

    explicit StandInPortal(QDBusConnection bus);
    ~StandInPortal() override;

    // Takes the portal's name and object on the bus.
    bool publish(QString *error = nullptr);

    uint version() const { return 1; }
    QList<Binding> bindings() const { return bindings_; }
    // Emits Activated for the shortcut in the latest session that bound it; false without one.
    bool press(const QString &shortcutID, const QString &session = {});

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap &options);
    QDBusObjectPath BindShortcuts(const QDBusObjectPath &session,
                                  const QList<StandInShortcut> &shortcuts,
                                  const QString &parentWindow, const QVariantMap &options);

private:
    QString senderPart() const;
    QDBusObjectPath respond(const QVariantMap &options, uint answer, const QVariantMap &results);

    QDBusConnection bus_;
    QList<Binding> bindings_;
    unsigned requests_ = 0;
};
