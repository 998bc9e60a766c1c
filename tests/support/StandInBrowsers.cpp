#include "StandInBrowsers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtGlobal>

namespace {

// One launch record in the log: the desktop id, each argument on its own line, then this line.
constexpr QLatin1String recordSeparator("\n\x1e\n");

bool fixtureAlive = false;

// The root stays the same for the whole process (see the class comment).
const QString &processRoot() {
    static QTemporaryDir directory(QDir::tempPath() + QStringLiteral("/vorlotap-stand-ins-XXXXXX"));
    static const QString path = [] {
        if (!directory.isValid())
            qFatal("StandInBrowsers: cannot create a temporary folder");
        return directory.path();
    }();
    return path;
}

QString usualName(const QString &desktopID) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("google-chrome"), QStringLiteral("Google Chrome")},
        {QStringLiteral("google-chrome-stable"), QStringLiteral("Google Chrome")},
        {QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome")},
        {QStringLiteral("brave-browser"), QStringLiteral("Brave Web Browser")},
        {QStringLiteral("com.brave.Browser"), QStringLiteral("Brave")},
        {QStringLiteral("microsoft-edge"), QStringLiteral("Microsoft Edge")},
        {QStringLiteral("com.microsoft.Edge"), QStringLiteral("Microsoft Edge")},
        {QStringLiteral("firefox"), QStringLiteral("Firefox")},
        {QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR")},
        {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")},
        {QStringLiteral("vivaldi-stable"), QStringLiteral("Vivaldi")},
        {QStringLiteral("com.vivaldi.Vivaldi"), QStringLiteral("Vivaldi")},
        {QStringLiteral("chromium"), QStringLiteral("Chromium")},
        {QStringLiteral("org.chromium.Chromium"), QStringLiteral("Chromium")},
        {QStringLiteral("opera"), QStringLiteral("Opera")},
        {QStringLiteral("com.opera.Opera"), QStringLiteral("Opera")},
        {QStringLiteral("brave_brave"), QStringLiteral("Brave Web Browser")},
        {QStringLiteral("chromium_chromium"), QStringLiteral("Chromium")},
        {QStringLiteral("firefox_firefox"), QStringLiteral("Firefox Web Browser")},
        {QStringLiteral("opera_opera"), QStringLiteral("Opera")},
        {QStringLiteral("vivaldi_vivaldi-stable"), QStringLiteral("Vivaldi")},
    };
    return names.value(desktopID, desktopID);
}

bool isFlatpakStyle(const QString &desktopID) {
    return desktopID.count(QLatin1Char('.')) >= 2;
}

QString flatpakExecArguments(const QString &flatpakID) {
    const QString command = flatpakID.section(QLatin1Char('.'), -1).toLower();
    return QStringLiteral("run --branch=stable --arch=x86_64 --command=%1 --file-forwarding %2 "
                          "@@u %U @@")
        .arg(command, flatpakID);
}

QString shellQuoted(const QString &text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A program path as one quoted Exec argument, escaped for the key file as well.
QString execQuoted(const QString &path) {
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    return quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

void writeFile(const QString &path, const QByteArray &contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
        !file.commit())
        qFatal("StandInBrowsers: cannot write %s", qPrintable(path));
}

} // namespace

StandInBrowsers::StandInBrowsers() : m_root(processRoot()) {
    if (fixtureAlive)
        qFatal("StandInBrowsers: only one may exist at a time");
    fixtureAlive = true;

    for (const char *folder : {"home", "system", "snapd", "bin", "runtime"})
        QDir(m_root + QLatin1Char('/') + QLatin1String(folder)).removeRecursively();
    QFile::remove(logPath());
    for (const QString &folder :
         {configHome(), applicationsFolder(), systemApplicationsFolder(), snapApplicationsFolder(),
          home() + QStringLiteral("/.cache"), m_root + QStringLiteral("/bin"), runtimeDirectory()})
        QDir().mkpath(folder);
    QFile::setPermissions(runtimeDirectory(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QList<std::pair<QByteArray, QString>> variables = {
        {"HOME", home()},
        {"XDG_CONFIG_HOME", configHome()},
        {"XDG_DATA_HOME", dataHome()},
        {"XDG_DATA_DIRS",
         m_root + QStringLiteral("/system:") + m_root + QStringLiteral("/snapd/desktop")},
        {"XDG_CACHE_HOME", home() + QStringLiteral("/.cache")},
        {"XDG_RUNTIME_DIR", runtimeDirectory()},
    };
    for (const auto &[name, value] : variables) {
        m_savedEnvironment.append({name, qEnvironmentVariableIsSet(name.constData())
                                             ? std::optional(qgetenv(name.constData()))
                                             : std::nullopt});
        qputenv(name.constData(), value.toLocal8Bit());
    }
}

StandInBrowsers::~StandInBrowsers() {
    for (const auto &[name, value] : m_savedEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
    fixtureAlive = false;
}

QString StandInBrowsers::install(const QString &desktopID, const StandInEntry &entry) {
    writeScript(desktopID, 0, 0);
    const QString execArguments = entry.execArguments.value_or(
        isFlatpakStyle(desktopID) ? flatpakExecArguments(desktopID) : QStringLiteral("%U"));

    const QString folder = entry.snap         ? snapApplicationsFolder()
                           : entry.systemWide ? systemApplicationsFolder()
                                              : applicationsFolder();
    const QString path = folder + QLatin1Char('/') + desktopID + QStringLiteral(".desktop");
    const QString program = execQuoted(scriptPath(desktopID));

    QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=") + entry.name.value_or(usualName(desktopID)),
        QStringLiteral("Exec=") +
            (entry.snap ? QStringLiteral("env BAMF_DESKTOP_FILE_HINT=%1 %2").arg(path, program)
                        : program) +
            QLatin1Char(' ') + execArguments,
        QStringLiteral("Icon=") + entry.icon.value_or(desktopID),
        QStringLiteral("Categories=Network;WebBrowser;"),
        QStringLiteral("MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;"),
    };
    if (entry.hidden)
        lines << QStringLiteral("Hidden=true");
    if (entry.noDisplay)
        lines << QStringLiteral("NoDisplay=true");
    if (entry.tryExecMissing)
        lines << QStringLiteral("TryExec=") + m_root + QStringLiteral("/bin/missing-") + desktopID;
    if (entry.snap)
        lines << QStringLiteral("X-SnapInstanceName=") + desktopID.section(QLatin1Char('_'), 0, 0);

    writeFile(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return path;
}

void StandInBrowsers::uninstall(const QString &desktopID) {
    const QString file = desktopID + QStringLiteral(".desktop");
    QFile::remove(applicationsFolder() + QLatin1Char('/') + file);
    QFile::remove(systemApplicationsFolder() + QLatin1Char('/') + file);
    QFile::remove(snapApplicationsFolder() + QLatin1Char('/') + file);
}

void StandInBrowsers::setExitCode(const QString &desktopID, int exitCode, int secondsBeforeExit) {
    writeScript(desktopID, exitCode, secondsBeforeExit);
}

void StandInBrowsers::writeScript(const QString &desktopID, int exitCode,
                                  int secondsBeforeExit) const {
    // The whole record goes out in one write so that launches running at once do not interleave.
    QString script = QStringLiteral("#!/bin/sh\n"
                                    "# Stand-in browser: records its arguments, then exits.\n"
                                    "record=%1\"\n${DESKTOP_STARTUP_ID-}\"\n"
                                    "for argument in \"$@\"; do\n"
                                    "    record=\"$record\n$argument\"\n"
                                    "done\n"
                                    "printf '%s\\n\\036\\n' \"$record\" >> %2\n")
                         .arg(shellQuoted(desktopID), shellQuoted(logPath()));
    if (secondsBeforeExit > 0)
        script += QStringLiteral("sleep %1\n").arg(secondsBeforeExit);
    script += QStringLiteral("exit %1\n").arg(exitCode);

    const QString path = scriptPath(desktopID);
    writeFile(path, script.toUtf8());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ExeGroup);
}

// Each record's lines: the desktop id, the startup notification id, then the arguments.
QList<QStringList> StandInBrowsers::records() const {
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList pieces = QString::fromUtf8(file.readAll()).split(recordSeparator);
    // What follows the last separator is empty, or a record a stand-in is still writing.
    pieces.removeLast();
    QList<QStringList> result;
    for (const QString &record : std::as_const(pieces))
        result.append(record.split(QLatin1Char('\n')));
    return result;
}

QList<StandInLaunch> StandInBrowsers::launches() const {
    QList<StandInLaunch> result;
    for (const QStringList &lines : records())
        result.append({lines.first(), lines.mid(2)});
    return result;
}

QStringList StandInBrowsers::startupIds() const {
    QStringList result;
    for (const QStringList &lines : records())
        result.append(lines.value(1));
    return result;
}

QList<StandInLaunch> StandInBrowsers::waitForLaunches(int count,
                                                      std::chrono::milliseconds timeout) const {
    const QDeadlineTimer deadline(timeout);
    QList<StandInLaunch> recorded = launches();
    while (recorded.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
        recorded = launches();
    }
    return recorded;
}

void StandInBrowsers::clearLaunches() {
    QFile::remove(logPath());
}

QString StandInBrowsers::writeChromiumProfiles(const QString &dataFolder,
                                               const QList<StandInProfile> &profiles) {
    QJsonObject infoCache;
    QJsonArray order;
    for (const StandInProfile &profile : profiles) {
        infoCache.insert(profile.directory, QJsonObject{{QStringLiteral("name"), profile.name}});
        order.append(profile.directory);
        QDir().mkpath(home() + QLatin1Char('/') + dataFolder + QLatin1Char('/') +
                      profile.directory);
    }
    const QJsonObject localState{
        {QStringLiteral("profile"), QJsonObject{{QStringLiteral("info_cache"), infoCache},
                                                {QStringLiteral("profiles_order"), order}}}};
    return writeLocalState(dataFolder, QJsonDocument(localState).toJson());
}

QString StandInBrowsers::writeLocalState(const QString &dataFolder, const QByteArray &contents) {
    const QString folder = home() + QLatin1Char('/') + dataFolder;
    writeFile(folder + QStringLiteral("/Local State"), contents);
    return folder;
}

QString StandInBrowsers::home() const {
    return m_root + QStringLiteral("/home");
}
QString StandInBrowsers::configHome() const {
    return home() + QStringLiteral("/.config");
}
QString StandInBrowsers::dataHome() const {
    return home() + QStringLiteral("/.local/share");
}
QString StandInBrowsers::applicationsFolder() const {
    return dataHome() + QStringLiteral("/applications");
}
QString StandInBrowsers::systemApplicationsFolder() const {
    return m_root + QStringLiteral("/system/applications");
}
QString StandInBrowsers::snapApplicationsFolder() const {
    return m_root + QStringLiteral("/snapd/desktop/applications");
}
QString StandInBrowsers::runtimeDirectory() const {
    return m_root + QStringLiteral("/runtime");
}
QString StandInBrowsers::scriptPath(const QString &desktopID) const {
    return m_root + QStringLiteral("/bin/") + desktopID;
}
QString StandInBrowsers::logPath() const {
    return m_root + QStringLiteral("/launches.log");
}

QProcessEnvironment StandInBrowsers::environment() const {
    return QProcessEnvironment::systemEnvironment();
}
