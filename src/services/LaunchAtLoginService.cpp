#include "services/LaunchAtLoginService.h"

#include "platform/CompleteFileWrite.h"
#include "platform/DesktopExec.h"
#include "platform/Log.h"
#include "services/DesktopEntryQuoting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

#include <glib.h>

namespace {

const QString entryName = QStringLiteral("autostart/vorlotap.desktop");

// Hidden=true, or GNOME's X-GNOME-Autostart-enabled=false. An unreadable entry starts nothing.
bool isSwitchedOff(const QString &path) {
    GKeyFile *file = g_key_file_new();
    const auto readBoolean = [file](const char *key, bool fallback) {
        GError *error = nullptr;
        const bool value = g_key_file_get_boolean(file, "Desktop Entry", key, &error);
        if (!error)
            return value;
        g_error_free(error);
        return fallback;
    };
    const bool off = !g_key_file_load_from_file(file, QFile::encodeName(path).constData(),
                                                G_KEY_FILE_NONE, nullptr) ||
                     readBoolean("Hidden", false) ||
                     !readBoolean("X-GNOME-Autostart-enabled", true);
    g_key_file_free(file);
    return off;
}

// Written into every entry of ours, so that an entry the user wrote by hand can be told apart.
constexpr char ownEntryKey[] = "X-Vorlotap-Autostart";

struct KeyFileFree {
    void operator()(GKeyFile *file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

QString stringValue(GKeyFile *file, const char *key) {
    std::unique_ptr<char, decltype(&g_free)> value(
        g_key_file_get_string(file, "Desktop Entry", key, nullptr), g_free);
    return value ? QString::fromUtf8(value.get()) : QString();
}

// The Exec line as arguments, the program first; empty when the line cannot be read.
QStringList execArguments(GKeyFile *file) {
    return DesktopExec::tokenize(stringValue(file, "Exec")).value_or(QStringList());
}

// Ours: it carries our key, or it is what we wrote before the key existed, an entry named
// Vorlotap that starts a program called vorlotap without arguments.
bool isOwnEntry(GKeyFile *file) {
    if (g_key_file_get_boolean(file, "Desktop Entry", ownEntryKey, nullptr))
        return true;
    const QStringList arguments = execArguments(file);
    return stringValue(file, "Name") == QLatin1String("Vorlotap") && arguments.size() == 1 &&
           QFileInfo(arguments.first()).fileName() == QLatin1String("vorlotap");
}

bool isSameProgram(QString program, const QString &executable) {
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (!QDir::isAbsolutePath(program))
        program = QStandardPaths::findExecutable(program);
    const QString canonical = QFileInfo(program).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(executable).canonicalFilePath();
}

QString environmentPath(const char *name, const QString &fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

} // namespace

LaunchAtLoginService::LaunchAtLoginService(QString userConfigHome, QStringList systemConfigDirs,
                                           QString executable)
    : userConfigHome_(std::move(userConfigHome)), systemConfigDirs_(std::move(systemConfigDirs)),
      executable_(std::move(executable)) {}

LaunchAtLoginService LaunchAtLoginService::forCurrentUser() {
    return LaunchAtLoginService(
        environmentPath("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")),
        environmentPath("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"))
            .split(u':', Qt::SkipEmptyParts),
        QCoreApplication::applicationFilePath());
}

QString LaunchAtLoginService::entryPath() const {
    return userConfigHome_ + u'/' + entryName;
}

LaunchAtLoginService::State LaunchAtLoginService::state() const {
    // The user's entry, when there is one, stands for the system's entry of the same name.
    QString effective = entryPath();
    if (!QFileInfo::exists(effective)) {
        effective.clear();
        for (const QString &dir : systemConfigDirs_) {
            if (QFileInfo::exists(dir + u'/' + entryName)) {
                effective = dir + u'/' + entryName;
                break;
            }
        }
    }
    if (effective.isEmpty() || isSwitchedOff(effective))
        return State::disabled;
    return State::enabled;
}

bool LaunchAtLoginService::setEnabled(bool enabled) const {
    if (enabled)
        return writeEntry(false);
    // A system-wide entry would still start us: only a Hidden user entry overrides it.
    if (hasSystemEntry())
        return writeEntry(true);
    QFile entry(entryPath());
    if (entry.exists() && !entry.remove()) {
        qCWarning(lcLoginItem).noquote() << "Login item change failed:" << entry.errorString();
        return false;
    }
    return true;
}

bool LaunchAtLoginService::followExecutable() const {
    const KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), QFile::encodeName(entryPath()).constData(),
                                   G_KEY_FILE_NONE, nullptr) ||
        !isOwnEntry(file.get()))
        return true;
    const QStringList arguments = execArguments(file.get());
    if (!arguments.isEmpty() && isSameProgram(arguments.first(), executable_))
        return true;
    qCInfo(lcLoginItem, "The login item started %s; it now starts %s",
           qUtf8Printable(arguments.value(0)), qUtf8Printable(executable_));
    return writeEntry(false);
}

bool LaunchAtLoginService::hasSystemEntry() const {
    for (const QString &dir : systemConfigDirs_) {
        if (QFileInfo::exists(dir + u'/' + entryName))
            return true;
    }
    return false;
}

bool LaunchAtLoginService::writeEntry(bool hidden) const {
    const QString contents = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Vorlotap\n"
                                            "Comment=Opens every link in the browser you choose\n"
                                            "Exec=%1\n"
                                            "Icon=web-browser\n"
                                            "Terminal=false\n"
                                            "NoDisplay=true\n"
                                            "X-GNOME-Autostart-enabled=%2\n"
                                            "Hidden=%3\n"
                                            "%4=true\n")
                                 .arg(DesktopEntryQuoting::execArgument(executable_),
                                      hidden ? QStringLiteral("false") : QStringLiteral("true"),
                                      hidden ? QStringLiteral("true") : QStringLiteral("false"),
                                      QLatin1String(ownEntryKey));
    QDir().mkpath(QFileInfo(entryPath()).absolutePath());
    const std::optional<QString> failure = writeFileCompletely(entryPath(), contents.toUtf8());
    if (!failure)
        return true;
    qCWarning(lcLoginItem).noquote() << "Login item change failed:" << *failure;
    return false;
}
