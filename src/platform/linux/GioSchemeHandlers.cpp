#include "platform/linux/GioSchemeHandlers.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <utility>

namespace {

QString withoutDesktopSuffix(const char *id) {
    QString text = QString::fromUtf8(id);
    if (text.endsWith(QLatin1String(".desktop")))
        text.chop(8);
    return text;
}

bool isMimeType(const QString &type) {
    return type.contains(u'/');
}

QByteArray contentType(const QString &type) {
    return isMimeType(type) ? type.toUtf8() : "x-scheme-handler/" + type.toUtf8();
}

} // namespace

std::optional<QString> GioSchemeHandlers::defaultHandler(const QString &type) const {
    GAppInfo *info = isMimeType(type)
                         ? g_app_info_get_default_for_type(type.toUtf8().constData(), false)
                         : g_app_info_get_default_for_uri_scheme(type.toUtf8().constData());
    if (!info)
        return std::nullopt;
    std::optional<QString> id;
    if (const char *raw = g_app_info_get_id(info))
        id = withoutDesktopSuffix(raw);
    g_object_unref(info);
    return id;
}

std::optional<QString> GioSchemeHandlers::setDefaultHandler(const QString &type,
                                                            const QString &desktopID) {
    const QByteArray fileName = (desktopID + QStringLiteral(".desktop")).toUtf8();
    GDesktopAppInfo *info = g_desktop_app_info_new(fileName.constData());
    if (!info)
        return QStringLiteral("The desktop entry \"%1\" is not installed.")
            .arg(QString::fromUtf8(fileName));
    GError *error = nullptr;
    const bool done =
        g_app_info_set_as_default_for_type(G_APP_INFO(info), contentType(type).constData(), &error);
    g_object_unref(info);
    if (done)
        return std::nullopt;
    const QString message = error ? QString::fromUtf8(error->message)
                                  : QStringLiteral("The default handler could not be changed.");
    g_clear_error(&error);
    return message;
}

namespace {

bool knows(const QByteArray &fileName) {
    GDesktopAppInfo *info = g_desktop_app_info_new(fileName.constData());
    if (!info)
        return false;
    g_object_unref(info);
    return true;
}

// Waits for GIO's application monitor to report the entry, or for the deadline; then deletes
// itself.
class InstallWait : public QObject {
public:
    InstallWait(QByteArray fileName, std::function<void(bool)> then)
        : fileName_(std::move(fileName)), then_(std::move(then)),
          monitor_(g_app_info_monitor_get()) {
        handler_ =
            g_signal_connect_swapped(monitor_, "changed", G_CALLBACK(&InstallWait::changed), this);
        QTimer::singleShot(std::chrono::seconds(5), this, [this] { finish(knows(fileName_)); });
        // An entry written before the monitor was taken may already be known.
        QTimer::singleShot(0, this, [this] { changed(this); });
    }
    ~InstallWait() override {
        g_signal_handler_disconnect(monitor_, handler_);
        g_object_unref(monitor_);
    }

private:
    static void changed(InstallWait *self) {
        if (knows(self->fileName_))
            self->finish(true);
    }
    void finish(bool known) {
        if (!then_)
            return;
        std::exchange(then_, {})(known);
        deleteLater();
    }

    QByteArray fileName_;
    std::function<void(bool)> then_;
    GAppInfoMonitor *monitor_;
    gulong handler_ = 0;
};

} // namespace

bool GioSchemeHandlers::isInstalled(const QString &desktopID) const {
    return knows((desktopID + QStringLiteral(".desktop")).toUtf8());
}

void GioSchemeHandlers::whenInstalled(const QString &desktopID, std::function<void(bool)> then) {
    new InstallWait((desktopID + QStringLiteral(".desktop")).toUtf8(), std::move(then));
}
