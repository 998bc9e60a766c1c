#include "platform/linux/DBusFileRevealer.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>
#include <gio/gio.h>

namespace {

// The folder with the desktop's default application for folders.
void openFolder(const QString &filePath) {
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()).toEncoded();
    GError *error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error)) {
        qCWarning(lcConfig).noquote() << "Could not open the config folder:"
                                      << (error ? QString::fromUtf8(error->message) : QString());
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
