#include "StandInPortal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTimer>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

QDBusArgument &operator<<(QDBusArgument &argument, const StandInShortcut &shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StandInShortcut &shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

StandInPortal::StandInPortal(QDBusConnection bus) : bus_(std::move(bus)) {
    qDBusRegisterMetaType<StandInShortcut>();
    qDBusRegisterMetaType<QList<StandInShortcut>>();
}

StandInPortal::~StandInPortal() {
    bus_.unregisterObject(portalPath);
    bus_.unregisterService(portalService);
}

bool StandInPortal::publish(QString *error) {
    if (!bus_.registerObject(portalPath, this,
                             QDBusConnection::ExportAllSlots |
                                 QDBusConnection::ExportAllProperties) ||
        !bus_.registerService(portalService)) {
        if (error)
            *error = bus_.lastError().message();
        return false;
    }
    return true;
}

QString StandInPortal::senderPart() const {
    QString sender = message().service().mid(1);
    sender.replace(u'.', u'_');
    return sender;
}

// The portal answers a request through the Response signal of a request object named by the
// caller's token, after the call itself has returned.
QDBusObjectPath StandInPortal::respond(const QVariantMap &options, uint answer,
                                       const QVariantMap &results) {
    const QString token =
        options.value(QStringLiteral("handle_token"), QStringLiteral("r%1").arg(++requests_))
            .toString();
    const QString request =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(senderPart(), token);
    QTimer::singleShot(0, this, [this, request, answer, results] {
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << answer << results;
        bus_.send(response);
    });
    return QDBusObjectPath(request);
}

QDBusObjectPath StandInPortal::CreateSession(const QVariantMap &options) {
    const QString token =
        options
            .value(QStringLiteral("session_handle_token"), QStringLiteral("s%1").arg(++requests_))
            .toString();
    const QString session =
        QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2").arg(senderPart(), token);
    return respond(options, 0, {{QStringLiteral("session_handle"), session}});
}

QDBusObjectPath StandInPortal::BindShortcuts(const QDBusObjectPath &session,
                                             const QList<StandInShortcut> &shortcuts,
                                             const QString &, const QVariantMap &options) {
    QList<StandInShortcut> bound;
    for (const StandInShortcut &shortcut : shortcuts) {
        const QString preferred =
            shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
        bindings_.append({session.path(), shortcut.id,
                          shortcut.properties.value(QStringLiteral("description")).toString(),
                          preferred});
        const QString trigger = triggerDescription.isEmpty() ? QStringLiteral("bound ") + preferred
                                                             : triggerDescription;
        bound.append({shortcut.id,
                      {{QStringLiteral("description"),
                        shortcut.properties.value(QStringLiteral("description"))},
                       {QStringLiteral("trigger_description"), trigger}}});
    }
    QVariantMap results;
    if (bindAnswer == 0)
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
    return respond(options, bindAnswer, results);
}

bool StandInPortal::press(const QString &shortcutID, const QString &session) {
    QString target = session;
    for (const Binding &binding : bindings_) {
        if (session.isEmpty() && binding.shortcutID == shortcutID)
            target = binding.session;
    }
    if (target.isEmpty())
        return false;
    QDBusMessage activated = QDBusMessage::createSignal(
        portalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
        QStringLiteral("Activated"));
    activated << QVariant::fromValue(QDBusObjectPath(target)) << shortcutID << qulonglong(0)
              << QVariantMap();
    return bus_.send(activated);
}
