#pragma once

#include "WaitUntil.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>

// The real `vorlotap` executable running for an end-to-end test: a temporary HOME, XDG folders and
// runtime folder (so its single-instance socket is private), the given X display, no desktop
// session and no session bus.
//
// Given a desktop environment (StandInBrowsers::environment()), it runs in those folders and sees
// the stand-in browsers; otherwise it makes folders of its own in which only the system's mime
// database and icons are visible, never the machine's real applications.
class VorlotapProcess {
public:
    // What the instance logs once launch has finished and links are routed (see AppDelegate).
    static constexpr const char *readyLogLine = "Vorlotap is ready";

    struct Result {
        bool finished = false; // false when it had to be killed after the timeout
        int exitCode = -1;
        QByteArray output; // standard output and error
    };

    explicit VorlotapProcess(const QString &display, const QProcessEnvironment &desktop = {},
                             const QString &executable = QStringLiteral(VORLOTAP_BINARY));
    ~VorlotapProcess();
    VorlotapProcess(const VorlotapProcess &) = delete;
    VorlotapProcess &operator=(const VorlotapProcess &) = delete;

    QString home() const;
    QString configHome() const;      // XDG_CONFIG_HOME
    QString dataHome() const;        // XDG_DATA_HOME
    QString runtimeDir() const;      // XDG_RUNTIME_DIR, mode 0700
    QString configPath() const;      // configHome()/Vorlotap/config.json
    QString applicationsDir() const; // dataHome()/applications, created on demand

    // The environment of the instance and of every command run beside it; extend it before start().
    QProcessEnvironment environment() const { return environment_; }
    void setEnvironmentValue(const QString &name, const QString &value);
    void unsetEnvironmentValue(const QString &name);

    // Installs vorlotap.desktop (Exec = the executable under test) for xdg-open and, when asked,
    // makes it the default handler of http and https links in the temporary mimeapps.list.
    void installDesktopEntry(bool makeDefaultBrowser = true);

    // A value in the instance's user defaults (see platform/UserDefaults.h), before start().
    void setUserDefault(const char *key, const QVariant &value);

    void writeConfig(const QByteArray &json);
    QByteArray readConfig() const;

    // Starts the first instance; links in `arguments` are routed once it is ready.
    bool start(const QStringList &arguments = {});
    // Starts the first instance reading `standardInput` (for `--text`).
    bool start(const QStringList &arguments, const QByteArray &standardInput);
    bool waitUntilReady(int timeoutMs = patientTimeoutMs) {
        return waitForLog(QString::fromLatin1(readyLogLine), timeoutMs);
    }
    // Waits for a text in what the latest start() has written.
    bool waitForLog(const QString &text, int timeoutMs = patientTimeoutMs) const;
    // Everything the instances started by this object have written to standard output and error.
    QString log() const;
    // What the latest start() has written so far.
    QString logSinceStart() const;
    bool isRunning() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }

    // `vorlotap ARGS` as a desktop runs it beside the first instance (it hands over and exits).
    Result send(const QStringList &arguments, const QByteArray &standardInput = {},
                int timeoutMs = patientTimeoutMs);
    // Any other command in the same environment, e.g. xdg-open.
    Result run(const QString &program, const QStringList &arguments,
               const QByteArray &standardInput = {}, int timeoutMs = patientTimeoutMs);

    // SIGTERM, then waits. The exit code, or none when the instance had to be killed.
    std::optional<int> stop(int timeoutMs = patientTimeoutMs);

private:
    bool startProcess(const QStringList &arguments);
    QString path(const QString &relative) const;
    void makeOwnDesktop();

    QString executable_;
    QTemporaryDir root_;
    QProcessEnvironment environment_;
    QProcess process_;
    qint64 logStart_ = 0;
};
