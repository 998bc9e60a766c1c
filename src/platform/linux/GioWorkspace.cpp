#include "platform/linux/GioWorkspace.h"

#include "platform/linux/MainThread.h"
#include "platform/linux/X11UserTime.h"

#include <QApplication>
#include <QFile>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace {

QString fromUtf8(const char *text) {
    return text ? QString::fromUtf8(text) : QString();
}

void reportFailure(Workspace::FailureHandler onFailure, const QString &errorText) {
    if (onFailure)
        runOnMainThread([handler = std::move(onFailure), errorText] { handler(errorText); });
}

void launchFinished(GObject *source, GAsyncResult *result, gpointer data) {
    auto *onFailure = static_cast<Workspace::FailureHandler *>(data);
    GError *error = nullptr;
    if (!g_app_info_launch_uris_finish(G_APP_INFO(source), result, &error)) {
        reportFailure(std::move(*onFailure), fromUtf8(error ? error->message : nullptr));
        g_clear_error(&error);
    }
    delete onFailure;
}

ApplicationInfo applicationInfo(GDesktopAppInfo *info) {
    QString id = fromUtf8(g_app_info_get_id(G_APP_INFO(info)));
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    char *icon = g_desktop_app_info_get_string(info, "Icon");
    ApplicationInfo application{id, QFile::decodeName(g_desktop_app_info_get_filename(info)),
                                fromUtf8(g_app_info_get_name(G_APP_INFO(info))), fromUtf8(icon),
                                fromUtf8(g_app_info_get_commandline(G_APP_INFO(info)))};
    g_free(icon);
    return application;
}

} // namespace

void GioWorkspace::open(const QString &link, const ApplicationInfo &application,
                        FailureHandler onFailure) {
    GDesktopAppInfo *info =
        g_desktop_app_info_new_from_filename(QFile::encodeName(application.path).constData());
    if (!info) {
        reportFailure(std::move(onFailure),
                      QStringLiteral("The desktop entry %1 cannot be read.").arg(application.path));
        return;
    }
    const QByteArray uri = link.toUtf8();
    GList uris{const_cast<char *>(uri.constData()), nullptr, nullptr};
    GAppLaunchContext *context = g_app_launch_context_new();
    if (const QByteArray startupId = userTime_ ? userTime_->startupId() : QByteArray();
        !startupId.isEmpty())
        g_app_launch_context_setenv(context, "DESKTOP_STARTUP_ID", startupId.constData());
    g_app_info_launch_uris_async(G_APP_INFO(info), &uris, context, nullptr, launchFinished,
                                 new FailureHandler(std::move(onFailure)));
    g_object_unref(context);
    g_object_unref(info);
}

std::optional<ApplicationInfo> GioWorkspace::defaultApplication(const QString &scheme) const {
    GAppInfo *info = g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData());
    if (!info)
        return std::nullopt;
    std::optional<ApplicationInfo> application;
    if (G_IS_DESKTOP_APP_INFO(info))
        application = applicationInfo(G_DESKTOP_APP_INFO(info));
    g_object_unref(info);
    return application;
}

std::optional<ApplicationInfo>
GioWorkspace::defaultApplicationForType(const QString &contentType) const {
    GAppInfo *info = g_app_info_get_default_for_type(contentType.toUtf8().constData(), FALSE);
    if (!info)
        return std::nullopt;
    std::optional<ApplicationInfo> application;
    if (G_IS_DESKTOP_APP_INFO(info))
        application = applicationInfo(G_DESKTOP_APP_INFO(info));
    g_object_unref(info);
    return application;
}

QList<ApplicationInfo> GioWorkspace::applicationsForScheme(const QString &scheme) const {
    const QByteArray type = "x-scheme-handler/" + scheme.toUtf8();
    GList *all = g_app_info_get_all_for_type(type.constData());
    QList<ApplicationInfo> applications;
    for (GList *item = all; item; item = item->next) {
        if (G_IS_DESKTOP_APP_INFO(item->data))
            applications.append(applicationInfo(G_DESKTOP_APP_INFO(item->data)));
    }
    g_list_free_full(all, g_object_unref);
    return applications;
}

void GioWorkspace::beep() {
    QApplication::beep();
}
