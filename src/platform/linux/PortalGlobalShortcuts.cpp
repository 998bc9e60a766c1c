#include "platform/linux/PortalGlobalShortcuts.h"

#include "platform/Log.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

// One entry of a shortcut list on the bus: a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString registryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");
// The desktop entry the portal knows this application by (an application outside a sandbox
// names itself; the call is refused where the portal has no such registry, which is harmless).
const QString applicationID = QStringLiteral("vorlotap");

void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    Q_UNUSED(registered);
}

QString textOf(const QVariant &value) {
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus, QObject *parent)
    : QObject(parent), bus_(std::move(bus)) {
    registerTypes();
    if (!bus_.connect(QString::fromLatin1(service), QString::fromLatin1(path),
                      QString::fromLatin1(interface), QStringLiteral("Activated"), this,
                      SLOT(handleActivated(QDBusMessage))))
        qCWarning(lcHotkey).noquote()
            << "The desktop's shortcut presses cannot be received:" << bus_.lastError().message();
    QDBusMessage registration =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                       registryInterface, QStringLiteral("Register"));
    registration << applicationID << QVariantMap();
    bus_.asyncCall(registration);
}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
    closeSession();
}

void PortalGlobalShortcuts::probe(QDBusConnection bus, QObject *context,
                                  std::function<void(bool)> answer) {
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(
            context, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(service), QString::fromLatin1(path),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(interface) << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, answer](QDBusPendingCallWatcher *) {
                         const QDBusPendingReply<QDBusVariant> reply = *watcher;
                         watcher->deleteLater();
                         answer(!reply.isError() && reply.value().variant().toUInt() >= 1);
                     });
}

QString PortalGlobalShortcuts::trigger(const QString &keysymName, std::uint32_t carbonModifiers) {
    QStringList parts;
    const std::pair<std::uint32_t, const char *> modifiers[] = {
        {0x1000, "CTRL"}, {0x0800, "ALT"}, {0x0200, "SHIFT"}, {0x0100, "LOGO"}};
    for (const auto &[bit, name] : modifiers) {
        if (carbonModifiers & bit)
            parts.append(QString::fromLatin1(name));
    }
    parts.append(keysymName);
    return parts.join(u'+');
}

void PortalGlobalShortcuts::bind(const QString &preferredTrigger, const QString &description) {
    if (asked_ && preferredTrigger == preferredTrigger_)
        return;
    asked_ = true;
    preferredTrigger_ = preferredTrigger;
    description_ = description;
    triggerDescription_.clear();
    closeSession();
    createSession();
}

void PortalGlobalShortcuts::createSession() {
    const unsigned generation = generation_;
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"),
                   QStringLiteral("vorlotap_session%1").arg(++tokens_));
    request(QStringLiteral("CreateSession"), {}, options,
            [this, generation](uint response, const QVariantMap &results) {
                const QString session = textOf(results.value(QStringLiteral("session_handle")));
                if (generation != generation_) {
                    // Asked again meanwhile: this session is not needed any more.
                    if (!session.isEmpty())
                        bus_.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(service),
                                                                      session, sessionInterface,
                                                                      QStringLiteral("Close")));
                    return;
                }
                if (response != 0 || session.isEmpty()) {
                    fail(QStringLiteral("the desktop opened no shortcut session (answer %1)")
                             .arg(response));
                    return;
                }
                session_ = session;
                bindShortcuts();
            });
}

void PortalGlobalShortcuts::bindShortcuts() {
    const unsigned generation = generation_;
    QVariantMap properties{{QStringLiteral("description"), description_}};
    if (!preferredTrigger_.isEmpty())
        properties.insert(QStringLiteral("preferred_trigger"), preferredTrigger_);
    const QList<PortalShortcut> shortcuts{{QString::fromLatin1(shortcutID), properties}};
    request(
        QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString()},
        {}, [this, generation](uint response, const QVariantMap &results) {
            if (generation != generation_)
                return;
            if (response != 0) {
                fail(response == 1 ? QStringLiteral("the shortcut was not accepted")
                                   : QStringLiteral("the desktop could not bind the "
                                                    "shortcut (answer %1)")
                                         .arg(response));
                return;
            }
            const auto bound =
                qdbus_cast<QList<PortalShortcut>>(results.value(QStringLiteral("shortcuts")));
            for (const PortalShortcut &shortcut : bound) {
                if (shortcut.id == QLatin1String(shortcutID))
                    triggerDescription_ =
                        shortcut.properties.value(QStringLiteral("trigger_description")).toString();
            }
            Q_EMIT this->bound(triggerDescription_);
        });
}

void PortalGlobalShortcuts::closeSession() {
    ++generation_;
    if (session_.isEmpty())
        return;
    bus_.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(service), session_,
                                                  sessionInterface, QStringLiteral("Close")));
    session_.clear();
}

QString PortalGlobalShortcuts::requestPath(const QString &token) const {
    QString sender = bus_.baseService().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalGlobalShortcuts::request(const QString &method, QList<QVariant> arguments,
                                    QVariantMap options, Continuation then) {
    const QString token = QStringLiteral("vorlotap%1").arg(++tokens_);
    options.insert(QStringLiteral("handle_token"), token);
    // Listening before asking: the answer may come at once.
    const QString expected = requestPath(token);
    const auto listen = [this](const QString &requestPath) {
        return bus_.connect(QString::fromLatin1(service), requestPath, requestInterface,
                            QStringLiteral("Response"), this,
                            SLOT(handleResponse(uint, QVariantMap, QDBusMessage)));
    };
    listen(expected);
    pending_.insert(expected, then);

    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), method);
    arguments.append(options);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, expected, listen, method](QDBusPendingCallWatcher *) {
                const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
                watcher->deleteLater();
                if (reply.isError()) {
                    pending_.remove(expected);
                    fail(method + QStringLiteral(": ") + reply.error().message());
                    return;
                }
                // An older portal answers at a path of its own choosing.
                const QString actual = reply.value().path();
                if (actual != expected && pending_.contains(expected)) {
                    pending_.insert(actual, pending_.take(expected));
                    listen(actual);
                }
            });
}

void PortalGlobalShortcuts::handleResponse(uint response, const QVariantMap &results,
                                           const QDBusMessage &message) {
    const Continuation then = pending_.take(message.path());
    bus_.disconnect(QString::fromLatin1(service), message.path(), requestInterface,
                    QStringLiteral("Response"), this,
                    SLOT(handleResponse(uint, QVariantMap, QDBusMessage)));
    if (then)
        then(response, results);
}

void PortalGlobalShortcuts::handleActivated(const QDBusMessage &message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QString session = textOf(arguments.at(0));
    const QString shortcut = arguments.at(1).toString();
    if (!session_.isEmpty() && session == session_ && shortcut == QLatin1String(shortcutID))
        Q_EMIT activated();
}

void PortalGlobalShortcuts::fail(const QString &reason) {
    qCWarning(lcHotkey).noquote() << "The desktop portal did not bind the shortcut:" << reason;
    Q_EMIT failed(reason);
}
