#include "platform/linux/GioWorkspace.h"

#include "platform/ChildProcessState.h"
#include "platform/DesktopExec.h"
#include "platform/linux/DetachedSpawn.h"
#include "platform/linux/EarlyExitWatch.h"
#include "platform/linux/LaunchRoad.h"
#include "platform/linux/MainThread.h"
#include "platform/linux/X11UserTime.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <vector>

namespace {

QString fromUtf8(const char *text) {
    return text ? QString::fromUtf8(text) : QString();
}

void reportFailure(Workspace::FailureHandler onFailure, const QString &errorText) {
    if (onFailure)
        runOnMainThread([handler = std::move(onFailure), errorText] { handler(errorText); });
}

void reportStart(Workspace::StartHandler onStarted, GPid pid) {
    if (onStarted)
        runOnMainThread([handler = std::move(onStarted), pid] { handler(pid); });
}

QString stringKey(GDesktopAppInfo *info, const char *key) {
    char *value = g_desktop_app_info_get_string(info, key);
    QString text = fromUtf8(value);
    g_free(value);
    return text;
}

// A program that ends at once with a non-zero status did not open the link.
void watchTheStart(GPid pid, const QString &program, gint64 failureWindowUs,
                   Workspace::FailureHandler onFailure) {
    watchForEarlyExit(pid, failureWindowUs,
                      [program, onFailure = std::move(onFailure)](int exitStatus) {
                          if (onFailure)
                              onFailure(QStringLiteral("%1 exited with %2")
                                            .arg(QFileInfo(program).fileName())
                                            .arg(exitStatus));
                      });
}

// The direct road: the Exec line with the link, spawned without copying this process.
void launchDirectly(const QStringList &command, const QByteArray &desktopFile,
                    const QByteArray &startupId, gint64 failureWindowUs,
                    Workspace::FailureHandler onFailure, Workspace::StartHandler onStarted) {
    std::vector<QByteArray> arguments;
    for (const QString &argument : command)
        arguments.push_back(QFile::encodeName(argument));
    std::vector<QByteArray> environment{"GIO_LAUNCHED_DESKTOP_FILE=" + desktopFile};
    if (!startupId.isEmpty())
        environment.push_back("DESKTOP_STARTUP_ID=" + startupId);
    const SpawnedProcess process = spawnDetached(arguments, environment);
    if (process.pid < 0) {
        reportFailure(std::move(onFailure), process.error);
        return;
    }
    reportStart(std::move(onStarted), process.pid);
    watchTheStart(process.pid, command.first(), failureWindowUs, std::move(onFailure));
}

struct GioLaunch {
    bool finished = false;
    GError *error = nullptr;
};

void gioLaunchFinished(GObject *source, GAsyncResult *result, gpointer data) {
    auto *launch = static_cast<GioLaunch *>(data);
    g_app_info_launch_uris_finish(G_APP_INFO(source), result, &launch->error);
    launch->finished = true;
}

gboolean cancelLaunch(gpointer cancellable) {
    g_cancellable_cancel(G_CANCELLABLE(cancellable));
    return G_SOURCE_REMOVE;
}

// GIO's asynchronous launch is the one that waits for the answer to a D-Bus activation (the
// synchronous one sends the call and never learns that it failed). It runs on a context of this
// thread's own, waited on here, so the launches still happen one at a time and in order. D-Bus
// gives up on a call after 25 seconds; should even that not come, the launch is cancelled.
void launchWithGio(GDesktopAppInfo *info, const QByteArray &uri, const QByteArray &startupId,
                   Workspace::FailureHandler onFailure) {
    GList uris{const_cast<char *>(uri.constData()), nullptr, nullptr};
    GAppLaunchContext *context = g_app_launch_context_new();
    if (!startupId.isEmpty())
        g_app_launch_context_setenv(context, "DESKTOP_STARTUP_ID", startupId.constData());
    GMainContext *mainContext = g_main_context_new();
    g_main_context_push_thread_default(mainContext);
    GCancellable *cancellable = g_cancellable_new();
    GSource *deadline = g_timeout_source_new_seconds(30);
    g_source_set_callback(deadline, cancelLaunch, cancellable, nullptr);
    g_source_attach(deadline, mainContext);

    GioLaunch launch;
    g_app_info_launch_uris_async(G_APP_INFO(info), &uris, context, cancellable, gioLaunchFinished,
                                 &launch);
    while (!launch.finished)
        g_main_context_iteration(mainContext, TRUE);
    if (launch.error)
        reportFailure(std::move(onFailure), fromUtf8(launch.error->message));

    g_clear_error(&launch.error);
    g_source_destroy(deadline);
    g_source_unref(deadline);
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(mainContext);
    g_main_context_unref(mainContext);
    g_object_unref(context);
}

// The entry of `desktopFile` with `exec` as its Exec line; null when it cannot be read. It has no
// file name of its own, so GIO does not name one to the program it starts.
GDesktopAppInfo *withExec(const QByteArray &desktopFile, const QString &exec) {
    GKeyFile *keyFile = g_key_file_new();
    GDesktopAppInfo *info = nullptr;
    if (g_key_file_load_from_file(keyFile, desktopFile.constData(), G_KEY_FILE_KEEP_TRANSLATIONS,
                                  nullptr)) {
        g_key_file_set_string(keyFile, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC,
                              exec.toUtf8().constData());
        info = g_desktop_app_info_new_from_keyfile(keyFile);
    }
    g_key_file_unref(keyFile);
    return info;
}

void noteChild(GDesktopAppInfo *, GPid pid, gpointer spawned) {
    *static_cast<GPid *>(spawned) = pid;
}

// GIO's own spawn, for an entry that needs what the direct road does not do; its child starts as
// clean as the direct road's and is watched as the direct road's is.
void spawnWithGio(GDesktopAppInfo *info, const QByteArray &uri, const QByteArray &startupId,
                  gint64 failureWindowUs, Workspace::FailureHandler onFailure,
                  Workspace::StartHandler onStarted) {
    GList uris{const_cast<char *>(uri.constData()), nullptr, nullptr};
    GAppLaunchContext *context = g_app_launch_context_new();
    if (!startupId.isEmpty())
        g_app_launch_context_setenv(context, "DESKTOP_STARTUP_ID", startupId.constData());
    GPid pid = 0;
    GError *error = nullptr;
    const auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
    if (!g_desktop_app_info_launch_uris_as_manager(info, &uris, context, flags,
                                                   resetChildProcessStateInSetup, nullptr,
                                                   noteChild, &pid, &error))
        reportFailure(std::move(onFailure), fromUtf8(error->message));
    else if (pid > 0) {
        reportStart(std::move(onStarted), pid);
        watchTheStart(pid, fromUtf8(g_app_info_get_executable(G_APP_INFO(info))), failureWindowUs,
                      std::move(onFailure));
    }
    g_clear_error(&error);
    g_object_unref(context);
}

// On the launch thread.
void launch(const QByteArray &desktopFile, const QByteArray &uri, const QByteArray &startupId,
            gint64 failureWindowUs, Workspace::FailureHandler onFailure,
            Workspace::StartHandler onStarted) {
    GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(desktopFile.constData());
    if (!info) {
        reportFailure(std::move(onFailure), QStringLiteral("The desktop entry %1 cannot be read.")
                                                .arg(QFile::decodeName(desktopFile)));
        return;
    }
    const LaunchRoad::Entry entry{
        stringKey(info, "Exec"), bool(g_desktop_app_info_get_boolean(info, "DBusActivatable")),
        bool(g_desktop_app_info_get_boolean(info, "Terminal")), stringKey(info, "Path")};
    if (!LaunchRoad::carriesLink(entry, QString::fromUtf8(uri))) {
        reportFailure(std::move(onFailure),
                      QStringLiteral("its Exec line (%1) takes no link, only files or nothing")
                          .arg(entry.exec));
        g_object_unref(info);
        return;
    }
    // GIO reads the deprecated field codes as file codes and would start the program without the
    // link: they go, as the Desktop Entry Specification says.
    if (const QString exec = DesktopExec::withoutDeprecatedCodes(entry.exec); exec != entry.exec) {
        if (GDesktopAppInfo *cleaned = withExec(desktopFile, exec)) {
            g_object_unref(info);
            info = cleaned;
        }
    }
    const std::optional<QStringList> command =
        LaunchRoad::forEntry(entry) == LaunchRoad::Road::direct
            ? DesktopExec::command(entry.exec, {}, QString::fromUtf8(uri))
            : std::nullopt;
    if (command)
        launchDirectly(*command, desktopFile, startupId, failureWindowUs, std::move(onFailure),
                       std::move(onStarted));
    else if (entry.dbusActivatable)
        launchWithGio(info, uri, startupId, std::move(onFailure));
    else
        spawnWithGio(info, uri, startupId, failureWindowUs, std::move(onFailure),
                     std::move(onStarted));
    g_object_unref(info);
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

// The application behind `info` when it is a desktop entry; takes ownership of `info`.
std::optional<ApplicationInfo> takeDesktopApplication(GAppInfo *info) {
    if (!info)
        return std::nullopt;
    std::optional<ApplicationInfo> application;
    if (G_IS_DESKTOP_APP_INFO(info))
        application = applicationInfo(G_DESKTOP_APP_INFO(info));
    g_object_unref(info);
    return application;
}

} // namespace

GioWorkspace::GioWorkspace(X11UserTime *userTime, LaunchThread *launchThread,
                           std::chrono::milliseconds failureWindow)
    : userTime_(userTime), failureWindow_(failureWindow),
      ownThread_(launchThread ? nullptr : std::make_unique<LaunchThread>()),
      launchThread_(launchThread ? *launchThread : *ownThread_) {}

GioWorkspace::~GioWorkspace() = default;

void GioWorkspace::open(const QString &link, const ApplicationInfo &application,
                        FailureHandler onFailure, StartHandler onStarted) {
    // The startup id is taken now, in the order of the launches; only the launch waits its turn.
    const QByteArray startupId = userTime_ ? userTime_->startupId() : QByteArray();
    const gint64 window = std::chrono::microseconds(failureWindow_).count();
    launchThread_.post([desktopFile = QFile::encodeName(application.path), uri = link.toUtf8(),
                        startupId, window, onFailure = std::move(onFailure),
                        onStarted = std::move(onStarted)]() mutable {
        launch(desktopFile, uri, startupId, window, std::move(onFailure), std::move(onStarted));
    });
}

std::optional<ApplicationInfo> GioWorkspace::defaultApplication(const QString &scheme) const {
    return takeDesktopApplication(
        g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData()));
}

std::optional<ApplicationInfo>
GioWorkspace::defaultApplicationForType(const QString &contentType) const {
    return takeDesktopApplication(
        g_app_info_get_default_for_type(contentType.toUtf8().constData(), FALSE));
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
