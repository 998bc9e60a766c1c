#include "platform/linux/DBusFileRevealer.h"

#include "platform/ChildProcessState.h"
#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace {

// Starts the application with the folder. A desktop entry is started by GIO's spawn with a clean
// slate, as every program Vorlotap starts; anything else as GIO starts it.
bool launchWithFolder(GAppInfo *application, const QByteArray &uri, GError **error) {
    GList uris{const_cast<char *>(uri.constData()), nullptr, nullptr};
    if (!G_IS_DESKTOP_APP_INFO(application))
        return g_app_info_launch_uris(application, &uris, nullptr, error);
    return g_desktop_app_info_launch_uris_as_manager(
        G_DESKTOP_APP_INFO(application), &uris, nullptr, G_SPAWN_SEARCH_PATH,
        resetChildProcessStateInSetup, nullptr, nullptr, nullptr, error);
}

// The folder with the desktop's default application for folders.
void openFolder(const QString &filePath) {
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()).toEncoded();
    GError *error = nullptr;
    GAppInfo *application = g_app_info_get_default_for_type("inode/directory", FALSE);
    const bool launched = application && launchWithFolder(application, uri, &error);
    if (application)
        g_object_unref(application);
    if (!launched) {
        qCWarning(lcConfig).noquote() << "Could not open the config folder:"
                                      << (error ? QString::fromUtf8(error->message)
                                                : QStringLiteral("no application opens folders"));
        g_clear_error(&error);
    }
}

} // namespace

void DBusFileRevealer::reveal(const QString &filePath) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(filePath);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [filePath](QDBusPendingCallWatcher *w) {
                if (QDBusPendingReply<>(*w).isError())
                    openFolder(filePath);
                w->deleteLater();
            });
}
