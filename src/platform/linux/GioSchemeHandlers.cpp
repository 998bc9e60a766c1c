#include "platform/linux/GioSchemeHandlers.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace {

QString withoutDesktopSuffix(const char *id) {
    QString text = QString::fromUtf8(id);
    if (text.endsWith(QLatin1String(".desktop")))
        text.chop(8);
    return text;
}

QByteArray contentType(const QString &scheme) {
    return "x-scheme-handler/" + scheme.toUtf8();
}

} // namespace

std::optional<QString> GioSchemeHandlers::defaultHandler(const QString &scheme) const {
    GAppInfo *info = g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData());
    if (!info)
        return std::nullopt;
    std::optional<QString> id;
    if (const char *raw = g_app_info_get_id(info))
        id = withoutDesktopSuffix(raw);
    g_object_unref(info);
    return id;
}

std::optional<QString> GioSchemeHandlers::setDefaultHandler(const QString &scheme,
                                                            const QString &desktopID) {
    const QByteArray fileName = (desktopID + QStringLiteral(".desktop")).toUtf8();
    GDesktopAppInfo *info = g_desktop_app_info_new(fileName.constData());
    if (!info)
        return QStringLiteral("The desktop entry \"%1\" is not installed.")
            .arg(QString::fromUtf8(fileName));
    GError *error = nullptr;
    const bool done = g_app_info_set_as_default_for_type(G_APP_INFO(info),
                                                         contentType(scheme).constData(), &error);
    g_object_unref(info);
    if (done)
        return std::nullopt;
    const QString message = error ? QString::fromUtf8(error->message)
                                  : QStringLiteral("The default handler could not be changed.");
    g_clear_error(&error);
    return message;
}
