#include "StatusNotifierHost.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// One "(ia{sv}av)" node of a dbusmenu layout, flattened into its visible children.
void readLayout(const QDBusArgument &argument, QList<StatusNotifierHost::MenuItem> &children,
                bool isRoot) {
    int id = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> id >> properties;
    if (!isRoot) {
        StatusNotifierHost::MenuItem item;
        item.id = id;
        item.label = properties.value(QStringLiteral("label")).toString().remove(u'_');
        item.enabled = properties.value(QStringLiteral("enabled"), true).toBool();
        item.visible = properties.value(QStringLiteral("visible"), true).toBool();
        item.separator =
            properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        if (item.visible)
            children.append(item);
    }
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        if (isRoot)
            readLayout(child.variant().value<QDBusArgument>(), children, false);
    }
    argument.endArray();
    argument.endStructure();
}

} // namespace

StatusNotifierHost::StatusNotifierHost(QDBusConnection bus) : bus_(std::move(bus)) {}

bool StatusNotifierHost::registerOnBus() {
    return bus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                   QDBusConnection::ExportAllProperties) &&
           bus_.registerService(watcherService);
}

void StatusNotifierHost::RegisterStatusNotifierItem(const QString &service) {
    items_.append(service);
    Q_EMIT StatusNotifierItemRegistered(service);
}

void StatusNotifierHost::RegisterStatusNotifierHost(const QString &) {}

QString StatusNotifierHost::iconName(const QString &item) const {
    QDBusInterface icon(item, QStringLiteral("/StatusNotifierItem"), itemInterface, bus_);
    return icon.property("IconName").toString();
}

QString StatusNotifierHost::menuPath(const QString &item) const {
    QDBusInterface icon(item, QStringLiteral("/StatusNotifierItem"), itemInterface, bus_);
    return icon.property("Menu").value<QDBusObjectPath>().path();
}

std::optional<QList<StatusNotifierHost::MenuItem>>
StatusNotifierHost::openMenu(const QString &item) {
    const QString path = menuPath(item);
    if (path.isEmpty())
        return std::nullopt;
    QDBusInterface menu(item, path, menuInterface, bus_);
    menu.call(QStringLiteral("AboutToShow"), 0);
    const QDBusMessage reply = menu.call(QStringLiteral("GetLayout"), 0, -1, QStringList());
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return std::nullopt;
    QList<MenuItem> items;
    readLayout(reply.arguments().at(1).value<QDBusArgument>(), items, true);
    return items;
}

bool StatusNotifierHost::click(const QString &item, const QString &label) {
    const auto items = openMenu(item);
    if (!items)
        return false;
    for (const MenuItem &entry : *items) {
        if (entry.label != label)
            continue;
        QDBusInterface menu(item, menuPath(item), menuInterface, bus_);
        const QDBusMessage reply =
            menu.call(QStringLiteral("Event"), entry.id, QStringLiteral("clicked"),
                      QVariant::fromValue(QDBusVariant(QVariant(0))),
                      uint(QDateTime::currentSecsSinceEpoch()));
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    return false;
}
