#include "shell/services/LaunchAtLoginService.h"

#include "platform/CompleteFileWrite.h"
#include "platform/Log.h"
#include "shell/services/DesktopEntryQuoting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
                                            "Hidden=%3\n")
                                 .arg(DesktopEntryQuoting::execArgument(executable_),
                                      hidden ? QStringLiteral("false") : QStringLiteral("true"),
                                      hidden ? QStringLiteral("true") : QStringLiteral("false"));
    QDir().mkpath(QFileInfo(entryPath()).absolutePath());
    const std::optional<QString> failure = writeFileCompletely(entryPath(), contents.toUtf8());
    if (!failure)
        return true;
    qCWarning(lcLoginItem).noquote() << "Login item change failed:" << *failure;
    return false;
}
