#include "services/LaunchAtLoginService.h"

#include "platform/CompleteFileWrite.h"
#include "platform/DesktopExec.h"
#include "platform/Log.h"
#include "services/DesktopEntryLines.h"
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

bool booleanValue(GKeyFile *file, const char *key, bool fallback) {
    GError *error = nullptr;
    const bool value = g_key_file_get_boolean(file, "Desktop Entry", key, &error);
    if (!error)
        return value;
    g_error_free(error);
    return fallback;
}

bool isHidden(GKeyFile *file) {
    return booleanValue(file, "Hidden", false);
}

bool isGnomeAutostartEnabled(GKeyFile *file) {
    return booleanValue(file, "X-GNOME-Autostart-enabled", true);
}

// Hidden=true, or GNOME's X-GNOME-Autostart-enabled=false. An unreadable entry starts nothing.
bool isSwitchedOff(const QString &path) {
    GKeyFile *file = g_key_file_new();
    const bool off = !g_key_file_load_from_file(file, QFile::encodeName(path).constData(),
                                                G_KEY_FILE_NONE, nullptr) ||
                     isHidden(file) || !isGnomeAutostartEnabled(file);
    g_key_file_free(file);
    return off;
}

// Written into every entry of ours, so that an entry the user wrote by hand can be told apart.
constexpr char ownEntryKey[] = "X-Vorlotap-Autostart";

QString stringValue(GKeyFile *file, const char *key) {
    std::unique_ptr<char, decltype(&g_free)> value(
        g_key_file_get_string(file, "Desktop Entry", key, nullptr), g_free);
    return value ? QString::fromUtf8(value.get()) : QString();
}

// The Exec line as arguments, the program first; empty when the line cannot be read.
QStringList execArguments(GKeyFile *file) {
    return DesktopExec::tokenize(stringValue(file, "Exec")).value_or(QStringList());
}

// The keys Vorlotap writes into its entry; any other line in it is the user's.
const QList<QByteArray> ownKeys = {"Type",   "Name",     "Comment",   "Exec",
                                   "Icon",   "Terminal", "NoDisplay", "X-GNOME-Autostart-enabled",
                                   "Hidden", ownEntryKey};

// The entry as Vorlotap writes it for `exec` (already quoted), without our key when `marked` is
// false, as versions before the key wrote it.
QByteArray entryText(const QString &exec, bool hidden, bool marked) {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Vorlotap\n"
                                  "Comment=Opens every link in the browser you choose\n"
                                  "Exec=%1\n"
                                  "Icon=web-browser\n"
                                  "Terminal=false\n"
                                  "NoDisplay=true\n"
                                  "X-GNOME-Autostart-enabled=%2\n"
                                  "Hidden=%3\n")
                       .arg(exec, hidden ? QStringLiteral("false") : QStringLiteral("true"),
                            hidden ? QStringLiteral("true") : QStringLiteral("false"));
    if (marked)
        text += QLatin1String(ownEntryKey) + QStringLiteral("=true\n");
    return text.toUtf8();
}

// Exactly what a version before our key wrote, for whatever program it started.
bool isUnmarkedOwnEntry(const QByteArray &bytes) {
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.startsWith("Exec="))
            continue;
        const QString exec = QString::fromUtf8(line.mid(5));
        return bytes == entryText(exec, false, false) || bytes == entryText(exec, true, false);
    }
    return false;
}

// Ours: it carries our key, or it is, byte for byte, an entry we wrote before the key existed.
bool isOwnEntry(GKeyFile *file, const QByteArray &bytes) {
    return g_key_file_get_boolean(file, "Desktop Entry", ownEntryKey, nullptr) ||
           isUnmarkedOwnEntry(bytes);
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

void LaunchAtLoginService::KeyFileFree::operator()(GKeyFile *file) const {
    g_key_file_free(file);
}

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
    if (isUsersOwnEntry()) {
        qCWarning(lcLoginItem,
                  "Login item change failed: %s is the user's own entry, which "
                  "Vorlotap leaves as it is",
                  qUtf8Printable(entryPath()));
        return false;
    }
    if (enabled)
        return writeEntry(false);
    // A system-wide entry would still start us: only a Hidden user entry overrides it. Lines the
    // user added to our entry stay, in an entry switched off.
    const std::optional<OwnEntry> own = ownEntry();
    if (hasSystemEntry() || (own && DesktopEntryLines::hasLinesBesides(own->text, ownKeys)))
        return writeEntry(true);
    QFile entry(entryPath());
    if (entry.exists() && !entry.remove()) {
        qCWarning(lcLoginItem).noquote() << "Login item change failed:" << entry.errorString();
        return false;
    }
    return true;
}

bool LaunchAtLoginService::followExecutable() const {
    const std::optional<OwnEntry> own = ownEntry();
    if (!own)
        return true;
    const QStringList arguments = execArguments(own->file.get());
    if (!arguments.isEmpty() && isSameProgram(arguments.first(), executable_))
        return true;
    qCInfo(lcLoginItem, "The login item started %s; it now starts %s",
           qUtf8Printable(arguments.value(0)), qUtf8Printable(executable_));
    // Only the program changes: the entry stays switched on or off as it was.
    return writeText(DesktopEntryLines::withValues(
        own->text, {{"Exec", DesktopEntryQuoting::execArgument(executable_).toUtf8()},
                    {ownEntryKey, "true"}}));
}

bool LaunchAtLoginService::isUsersOwnEntry() const {
    return QFileInfo(entryPath()).isSymLink() || (QFileInfo::exists(entryPath()) && !ownEntry());
}

bool LaunchAtLoginService::isSwitchedOffByDesktop() const {
    const std::optional<OwnEntry> own = ownEntry();
    return own && isHidden(own->file.get()) == isGnomeAutostartEnabled(own->file.get());
}

std::optional<LaunchAtLoginService::OwnEntry> LaunchAtLoginService::ownEntry() const {
    // A link in the entry's place is one the user made, to an entry kept elsewhere.
    if (QFileInfo(entryPath()).isSymLink())
        return std::nullopt;
    QFile entry(entryPath());
    if (!entry.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = entry.readAll();
    KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_data(file.get(), bytes.constData(), bytes.size(), G_KEY_FILE_NONE,
                                   nullptr) ||
        !isOwnEntry(file.get(), bytes))
        return std::nullopt;
    return OwnEntry{std::move(file), std::move(bytes)};
}

bool LaunchAtLoginService::hasSystemEntry() const {
    for (const QString &dir : systemConfigDirs_) {
        if (QFileInfo::exists(dir + u'/' + entryName))
            return true;
    }
    return false;
}

// Our entry takes every key we write and keeps the lines the user added; a new one is written
// whole.
bool LaunchAtLoginService::writeEntry(bool hidden) const {
    const QByteArray text = entryText(DesktopEntryQuoting::execArgument(executable_), hidden, true);
    const std::optional<OwnEntry> own = ownEntry();
    return writeText(own ? DesktopEntryLines::withValues(own->text, DesktopEntryLines::values(text))
                         : text);
}

bool LaunchAtLoginService::writeText(const QByteArray &text) const {
    QDir().mkpath(QFileInfo(entryPath()).absolutePath());
    const std::optional<QString> failure = writeFileCompletely(entryPath(), text);
    if (!failure)
        return true;
    qCWarning(lcLoginItem).noquote() << "Login item change failed:" << *failure;
    return false;
}
