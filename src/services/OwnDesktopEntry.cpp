#include "services/OwnDesktopEntry.h"

#include "platform/ChildProcessState.h"
#include "platform/CompleteFileWrite.h"
#include "services/DesktopEntryQuoting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <glib.h>
#include <vector>

namespace {

QByteArray resource(const QString &name) {
    QFile file(QStringLiteral(":/packaging/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<QString> writeFile(const QString &path, const QByteArray &bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("The folder %1 cannot be made.").arg(QFileInfo(path).absolutePath());
    if (const std::optional<QString> failure = writeFileCompletely(path, bytes))
        return QStringLiteral("%1: %2").arg(path, *failure);
    return std::nullopt;
}

// Starts a program, searched in PATH, from a clean slate; GLib reaps it when it ends.
void startDetached(std::vector<QByteArray> command) {
    std::vector<char *> argv;
    for (QByteArray &argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    GError *error = nullptr;
    if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH,
                       resetChildProcessStateInSetup, nullptr, nullptr, &error))
        g_clear_error(&error); // a nicety (see install()): nothing to tell
}

} // namespace

// The templates live in this library's resources, which a static library must register itself
// (outside any namespace, where the resource's own function is).
static void registerTemplates() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(OwnDesktopEntry);
        return true;
    }();
    Q_UNUSED(registered);
}

OwnDesktopEntry::OwnDesktopEntry(QString userDataHome, QString executable)
    : userDataHome_(std::move(userDataHome)), executable_(std::move(executable)) {}

OwnDesktopEntry OwnDesktopEntry::forCurrentUser() {
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    return OwnDesktopEntry(dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share")
                                              : dataHome,
                           QCoreApplication::applicationFilePath());
}

QString OwnDesktopEntry::entryPath() const {
    return userDataHome_ + QStringLiteral("/applications/vorlotap.desktop");
}

std::optional<QString> OwnDesktopEntry::install() const {
    registerTemplates();
    QByteArray entry = resource(QStringLiteral("vorlotap.desktop.in"));
    const QByteArray fileType = resource(QStringLiteral("vorlotap-link-files.xml"));
    if (entry.isEmpty() || fileType.isEmpty())
        return QStringLiteral("The desktop entry's template is missing from this build.");
    entry.replace("@VORLOTAP_EXEC@", DesktopEntryQuoting::execArgument(executable_).toUtf8());
    if (const auto error = writeFile(entryPath(), entry))
        return error;
    const QString mimeFolder = userDataHome_ + QStringLiteral("/mime");
    // The link files' type is a nicety: the entry is what the default browser needs.
    if (!writeFile(mimeFolder + QStringLiteral("/packages/vorlotap-link-files.xml"), fileType) &&
        !QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        startDetached({"update-mime-database", QFile::encodeName(mimeFolder)});
    return std::nullopt;
}
