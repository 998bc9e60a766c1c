#include "services/OwnDesktopEntry.h"

#include "platform/ChildProcessState.h"
#include "platform/CompleteFileWrite.h"
#include "services/DesktopEntryQuoting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>
#include <vector>

#include <glib.h>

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

// Written into every entry of ours, so that an entry the user wrote can be told apart.
constexpr char ownEntryKey[] = "X-Vorlotap-Desktop-Entry";

// The entry as versions before our key wrote it, with this Exec line and Icon.
QByteArray unmarkedEntryText(const QByteArray &execLine, const QByteArray &icon) {
    return "[Desktop Entry]\nType=Application\nName=Vorlotap\nGenericName=Link Router\n"
           "Comment=Opens every link in the browser you choose\n" +
           execLine + "\nIcon=" + icon +
           "\nTerminal=false\nCategories=Network;WebBrowser;\n"
           "MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;"
           "application/x-mswinurl;application/x-webloc;\nStartupNotify=false\n";
}

// Exactly what a version before our key wrote, for whatever program it ran.
bool isUnmarkedOwnEntry(const QByteArray &bytes) {
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.startsWith("Exec="))
            return bytes == unmarkedEntryText(line, "web-browser") ||
                   bytes == unmarkedEntryText(line, "vorlotap");
    }
    return false;
}

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_free)>;

KeyFile readKeyFile(const QByteArray &bytes) {
    KeyFile file(g_key_file_new(), &g_key_file_free);
    if (!g_key_file_load_from_data(file.get(), bytes.constData(), bytes.size(), G_KEY_FILE_NONE,
                                   nullptr))
        return KeyFile(nullptr, &g_key_file_free);
    return file;
}

QString stringValue(GKeyFile *file, const char *key) {
    std::unique_ptr<char, decltype(&g_free)> value(
        g_key_file_get_string(file, "Desktop Entry", key, nullptr), g_free);
    return value ? QString::fromUtf8(value.get()) : QString();
}

bool isProgramThere(const QString &program) {
    if (QDir::isAbsolutePath(program))
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Why the desktop does not take the entry at `path` as an application, in a few words.
QString whyNotUsable(const QString &path) {
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("it is a link to %1, which is not there").arg(info.symLinkTarget());
    QFile entry(path);
    if (!entry.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read");
    const KeyFile file = readKeyFile(entry.readAll());
    if (!file || !g_key_file_has_group(file.get(), "Desktop Entry"))
        return QStringLiteral("it is not a desktop entry");
    if (g_key_file_get_boolean(file.get(), "Desktop Entry", "Hidden", nullptr))
        return QStringLiteral("it is marked Hidden=true");
    const QString tryExec = stringValue(file.get(), "TryExec");
    if (!tryExec.isEmpty() && !isProgramThere(tryExec))
        return QStringLiteral("its TryExec program %1 is not there").arg(tryExec);
    if (stringValue(file.get(), "Type") != QLatin1String("Application"))
        return QStringLiteral("its Type is not Application");
    if (stringValue(file.get(), "Exec").isEmpty())
        return QStringLiteral("it has no Exec line");
    return QStringLiteral("the desktop does not accept it");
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

bool OwnDesktopEntry::isUsersOwnEntry() const {
    const QFileInfo info(entryPath());
    if (info.isSymLink())
        return true;
    if (!info.exists())
        return false;
    QFile entry(entryPath());
    if (!entry.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = entry.readAll();
    const KeyFile file = readKeyFile(bytes);
    return !(file && g_key_file_get_boolean(file.get(), "Desktop Entry", ownEntryKey, nullptr)) &&
           !isUnmarkedOwnEntry(bytes);
}

std::optional<QString> OwnDesktopEntry::install() const {
    if (isUsersOwnEntry())
        return QStringLiteral("your own desktop entry %1 is not one the desktop can use: %2. "
                              "Vorlotap leaves it as you wrote it; change it there, or remove it "
                              "so that Vorlotap can write its own.")
            .arg(entryPath(), whyNotUsable(entryPath()));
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
