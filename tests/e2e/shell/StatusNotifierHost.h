#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The tray of a desktop as a tray icon sees it over D-Bus (the StatusNotifierItem watcher), and a
// user's hand on the menus of the icons that register with it (com.canonical.dbusmenu).
class StatusNotifierHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
public:
    struct MenuItem {
        int id = 0;
        QString label;
        bool enabled = true;
        bool visible = true;
        bool separator = false;
    };

    explicit StatusNotifierHost(QDBusConnection bus);
    bool registerOnBus();

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items_; }

    // The service names of the icons in the tray, in registration order.
    const QStringList &items() const { return items_; }
    // Opens the icon's menu (so it is rebuilt) and lists its visible entries.
    std::optional<QList<MenuItem>> openMenu(const QString &item);
    // Chooses the visible entry with this label in the icon's menu.
    bool click(const QString &item, const QString &label);
    // The icon-theme name the icon asks the tray to draw ("" when it sends pixels instead).
    QString iconName(const QString &item) const;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service);
    void RegisterStatusNotifierHost(const QString &service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QString menuPath(const QString &item) const;

    QDBusConnection bus_;
    QStringList items_;
};
