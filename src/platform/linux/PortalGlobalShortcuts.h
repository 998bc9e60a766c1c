#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>

// One global shortcut of the desktop's own, through the GlobalShortcuts interface of the XDG
// desktop portal (KDE Plasma 5.27 and later, GNOME 48 and later): Vorlotap asks for the shortcut
// with the trigger it prefers, the desktop binds it (asking the user where it wants to) and says
// which trigger it bound, and the desktop reports each press. Calls are asynchronous; answers
// arrive on the main thread.
class PortalGlobalShortcuts : public QObject {
    Q_OBJECT
public:
    static constexpr const char *service = "org.freedesktop.portal.Desktop";
    static constexpr const char *path = "/org/freedesktop/portal/desktop";
    static constexpr const char *interface = "org.freedesktop.portal.GlobalShortcuts";
    static constexpr const char *shortcutID = "plain-text-hotkey";

    explicit PortalGlobalShortcuts(QDBusConnection bus, QObject *parent = nullptr);
    ~PortalGlobalShortcuts() override;

    // Asks the bus whether the portal offers global shortcuts; `answer` runs once, later.
    static void probe(QDBusConnection bus, QObject *context, std::function<void(bool)> answer);

    // Asks the desktop to bind the shortcut. A trigger other than the one asked for last opens a
    // new session, so that the desktop sees it as a new request; the same trigger again asks
    // nothing. `preferredTrigger` is in the form of the XDG shortcuts specification
    // ("CTRL+ALT+space"); empty leaves the choice to the desktop.
    void bind(const QString &preferredTrigger, const QString &description);
    // The desktop's own text for the trigger it bound (such as "Ctrl+Alt+Space"); empty until it
    // answered, or when it bound no trigger yet.
    QString triggerDescription() const { return triggerDescription_; }

    // The trigger as the XDG shortcuts specification writes it: modifiers (Carbon mask: control
    // CTRL, option ALT, shift SHIFT, command LOGO), then the key's keysym name.
    static QString trigger(const QString &keysymName, std::uint32_t carbonModifiers);

Q_SIGNALS:
    void bound(const QString &triggerDescription);
    void failed(const QString &reason);
    void activated();

private Q_SLOTS:
    void handleResponse(uint response, const QVariantMap &results, const QDBusMessage &message);
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options), read from the
    // message itself: a slot with the typed arguments does not connect inside the application
    // library, whose copies of the D-Bus types are its own.
    void handleActivated(const QDBusMessage &message);

private:
    using Continuation = std::function<void(uint response, const QVariantMap &results)>;

    void createSession();
    void bindShortcuts();
    void closeSession();
    // Calls `method` with a new request token in its options; `then` gets the request's answer.
    void request(const QString &method, QList<QVariant> arguments, QVariantMap options,
                 Continuation then);
    QString requestPath(const QString &token) const;
    void fail(const QString &reason);

    QDBusConnection bus_;
    QString session_;
    QString preferredTrigger_;
    QString description_;
    QString triggerDescription_;
    bool asked_ = false;
    unsigned generation_ = 0; // answers of an older session are dropped
    unsigned tokens_ = 0;
    QHash<QString, Continuation> pending_; // by request path
};
