#include "VorlotapProcess.h"

#include "EndsWithTheTest.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace {

const char *const desktopVariables[] = {
    "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID",
    "KDE_FULL_SESSION",    "KDE_SESSION_VERSION", "WAYLAND_DISPLAY", "BROWSER",
    "QT_LOGGING_RULES",    "XAUTHORITY",          "SESSION_MANAGER", "XDG_SESSION_TYPE",
};

bool writeFile(const QString &path, const QByteArray &data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

} // namespace

VorlotapProcess::VorlotapProcess(const QString &display, const QProcessEnvironment &desktop,
                                 const QString &executable)
    : executable_(executable), root_(QDir::tempPath() + QStringLiteral("/vorlotap-e2e-XXXXXX")) {
    environment_ = desktop.isEmpty() ? QProcessEnvironment::systemEnvironment() : desktop;
    for (const char *name : desktopVariables)
        environment_.remove(QString::fromLatin1(name));
    if (desktop.isEmpty())
        makeOwnDesktop();
    environment_.insert(QStringLiteral("DISPLAY"), display);
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment_.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                        QStringLiteral("%{type} %{category}: %{message}"));
    // A bus that does not exist: nothing reaches the developer's own desktop, and GIO does not
    // start a bus of its own that would outlive the test.
    environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                        QStringLiteral("unix:path=") + path(QStringLiteral("no-bus")));
}

void VorlotapProcess::makeOwnDesktop() {
    const QList<std::pair<QString, QString>> folders = {
        {QStringLiteral("HOME"), QStringLiteral("home")},
        {QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("config")},
        {QStringLiteral("XDG_DATA_HOME"), QStringLiteral("data")},
        {QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("cache")},
        {QStringLiteral("XDG_STATE_HOME"), QStringLiteral("state")},
        {QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("runtime")},
        {QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("system-data")},
    };
    for (const auto &[variable, folder] : folders) {
        QDir().mkpath(path(folder));
        environment_.insert(variable, path(folder));
    }
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char *name : {"mime", "icons", "pixmaps", "themes", "fonts"})
        QFile::link(QStringLiteral("/usr/share/") + QString::fromLatin1(name),
                    path(QStringLiteral("system-data/")) + QString::fromLatin1(name));
}

VorlotapProcess::~VorlotapProcess() {
    if (process_.state() != QProcess::NotRunning && !stop()) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QString VorlotapProcess::path(const QString &relative) const {
    return root_.path() + u'/' + relative;
}

QString VorlotapProcess::home() const {
    return environment_.value(QStringLiteral("HOME"));
}
QString VorlotapProcess::configHome() const {
    return environment_.value(QStringLiteral("XDG_CONFIG_HOME"));
}
QString VorlotapProcess::dataHome() const {
    return environment_.value(QStringLiteral("XDG_DATA_HOME"));
}
QString VorlotapProcess::runtimeDir() const {
    return environment_.value(QStringLiteral("XDG_RUNTIME_DIR"));
}
QString VorlotapProcess::configPath() const {
    return configHome() + QStringLiteral("/Vorlotap/config.json");
}

QString VorlotapProcess::applicationsDir() const {
    const QString dir = dataHome() + QStringLiteral("/applications");
    QDir().mkpath(dir);
    return dir;
}

void VorlotapProcess::setEnvironmentValue(const QString &name, const QString &value) {
    environment_.insert(name, value);
}

void VorlotapProcess::unsetEnvironmentValue(const QString &name) {
    environment_.remove(name);
}

void VorlotapProcess::installDesktopEntry(bool makeDefaultBrowser) {
    // The same script a user's installation runs.
    const Result installed =
        run(QStringLiteral(VORLOTAP_SOURCE_DIR "/scripts/install-desktop-entry.sh"), {executable_});
    if (!installed.finished || installed.exitCode != 0)
        qWarning("install-desktop-entry.sh failed: %s", installed.output.constData());
    if (makeDefaultBrowser)
        writeFile(configHome() + QStringLiteral("/mimeapps.list"),
                  "[Default Applications]\n"
                  "x-scheme-handler/http=vorlotap.desktop\n"
                  "x-scheme-handler/https=vorlotap.desktop\n");
}

void VorlotapProcess::setUserDefault(const char *key, const QVariant &value) {
    QSettings defaults(configHome() + QStringLiteral("/vorlotap-state.conf"), QSettings::IniFormat);
    defaults.setValue(QString::fromLatin1(key), value);
}

void VorlotapProcess::writeConfig(const QByteArray &json) {
    writeFile(configPath(), json);
}

QByteArray VorlotapProcess::readConfig() const {
    QFile file(configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool VorlotapProcess::start(const QStringList &arguments) {
    process_.setStandardInputFile(QProcess::nullDevice());
    return startProcess(arguments);
}

bool VorlotapProcess::start(const QStringList &arguments, const QByteArray &standardInput) {
    QFile input(path(QStringLiteral("vorlotap.stdin")));
    if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        input.write(standardInput) != standardInput.size())
        return false;
    input.close();
    process_.setStandardInputFile(input.fileName());
    return startProcess(arguments);
}

bool VorlotapProcess::startProcess(const QStringList &arguments) {
    process_.setProgram(executable_);
    process_.setArguments(arguments);
    process_.setProcessEnvironment(environment_);
    process_.setWorkingDirectory(home());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // A file, not a pipe: the instance never blocks on a full pipe while the test is busy.
    process_.setStandardOutputFile(path(QStringLiteral("vorlotap.log")), QIODevice::Append);
    endWithTheTest(process_);
    logStart_ = QFileInfo(path(QStringLiteral("vorlotap.log"))).size();
    process_.start();
    return process_.waitForStarted(patientTimeoutMs);
}

QString VorlotapProcess::log() const {
    QFile file(path(QStringLiteral("vorlotap.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString VorlotapProcess::logSinceStart() const {
    QFile file(path(QStringLiteral("vorlotap.log")));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(logStart_))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool VorlotapProcess::waitForLog(const QString &text, int timeoutMs) const {
    const auto written = [&] { return logSinceStart().contains(text); };
    return waitUntil([&] { return written() || process_.state() == QProcess::NotRunning; },
                     timeoutMs) &&
           written();
}

VorlotapProcess::Result VorlotapProcess::send(const QStringList &arguments,
                                              const QByteArray &standardInput, int timeoutMs) {
    return run(executable_, arguments, standardInput, timeoutMs);
}

VorlotapProcess::Result VorlotapProcess::run(const QString &program, const QStringList &arguments,
                                             const QByteArray &standardInput, int timeoutMs) {
    QProcess command;
    command.setProgram(program);
    command.setArguments(arguments);
    command.setProcessEnvironment(environment_);
    command.setWorkingDirectory(home());
    command.setProcessChannelMode(QProcess::MergedChannels);
    command.start();
    Result result;
    if (!command.waitForStarted(patientTimeoutMs)) {
        result.output = command.errorString().toUtf8();
        return result;
    }
    command.write(standardInput);
    command.closeWriteChannel();
    result.finished = command.waitForFinished(timeoutMs);
    if (!result.finished) {
        command.kill();
        command.waitForFinished(2000);
    }
    result.output = command.readAll();
    if (result.finished && command.exitStatus() == QProcess::NormalExit)
        result.exitCode = command.exitCode();
    return result;
}

std::optional<int> VorlotapProcess::stop(int timeoutMs) {
    if (process_.state() == QProcess::NotRunning)
        return process_.exitStatus() == QProcess::NormalExit ? std::optional(process_.exitCode())
                                                             : std::nullopt;
    process_.terminate();
    if (!process_.waitForFinished(timeoutMs)) {
        process_.kill();
        process_.waitForFinished(2000);
        return std::nullopt;
    }
    if (process_.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process_.exitCode();
}
