#include "BenchmarkSupport.h"
#include "model/AppConfig.h"
#include "platform/UserDefaults.h"
#include "support/ConfigRecords.h"
#include "support/EndsWithTheTest.h"
#include "support/StandInBrowsers.h"
#include "support/VorlotapProcess.h"
#include "support/XvfbServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/wait.h>
#include <vector>

// The road of a rule-matched link to its browser, beside the desktop's own road without
// Vorlotap: `vorlotap LINK` (handed to the running instance, routed, launched) against
// `gio open LINK` (the default handler started by GIO), both until the stand-in browser has
// recorded the link. Run alternately in one run on a private session bus, as on a desktop; the
// ratio is the median of the pairwise ratios. Once for a plain target and once for a target with
// a Chromium profile (arguments on the Exec line).

namespace {

constexpr int runs = 40;

// A session bus of the benchmark's own: without one, GIO tries to start a bus at every launch.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        endWithTheTest(daemon_);
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted())
            return;
        QElapsedTimer waited;
        waited.start();
        QByteArray output;
        while (!output.contains('\n') && waited.elapsed() < 10000) {
            daemon_.waitForReadyRead(100);
            output += daemon_.readAllStandardOutput();
        }
        address_ = QString::fromUtf8(output).trimmed();
    }
    ~PrivateSessionBus() {
        daemon_.terminate();
        daemon_.waitForFinished(3000);
    }
    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

class BothRoads {
public:
    BothRoads() {
        if (bus_.address().isEmpty() || !xvfb_.start())
            return;
        browsers_.install(QStringLiteral("google-chrome"));
        browsers_.writeChromiumProfiles(QStringLiteral(".config/google-chrome"),
                                        {{QStringLiteral("Profile 1"), QStringLiteral("Work")}});
        QFile mimeapps(browsers_.configHome() + QStringLiteral("/mimeapps.list"));
        if (!mimeapps.open(QIODevice::WriteOnly))
            return;
        mimeapps.write("[Default Applications]\nx-scheme-handler/https=google-chrome.desktop\n");
        mimeapps.close();

        vorlotap_ = std::make_unique<VorlotapProcess>(xvfb_.display(), browsers_.environment());
        vorlotap_->setEnvironmentValue(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
        vorlotap_->setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
        AppConfig config;
        BrowserTarget profile = browserTarget(QStringLiteral("WORK"), QStringLiteral("Work"),
                                              QStringLiteral("com.google.Chrome"));
        profile.kind = TargetKind::chromeProfile;
        profile.profileDirectory = QStringLiteral("Profile 1");
        config.targets = {browserTarget(QStringLiteral("CHROME"), QStringLiteral("Chrome"),
                                        QStringLiteral("com.google.Chrome")),
                          profile};
        config.rules = {routingRule(QStringLiteral("PLAIN"), QStringLiteral("plain.example"),
                                    QStringLiteral("CHROME")),
                        routingRule(QStringLiteral("PROFILE"), QStringLiteral("profile.example"),
                                    QStringLiteral("WORK"))};
        vorlotap_->writeConfig(*config.encodedData());
        ready_ = vorlotap_->start() && vorlotap_->waitUntilReady();
        for (const QString &entry : vorlotap_->environment().toStringList())
            environment_.push_back(entry.toLocal8Bit().toStdString());
    }

    bool isReady() const { return ready_; }

    // Seconds from starting `program link` until the stand-in recorded the link; negative when it
    // never did.
    double untilTheBrowser(const char *program, const QString &link) {
        browsers_.clearLaunches();
        std::vector<std::string> arguments{program};
        if (std::string(program) == "/usr/bin/gio")
            arguments.push_back("open");
        arguments.push_back(link.toStdString());
        QElapsedTimer timer;
        timer.start();
        const pid_t client = spawn(arguments);
        while (browsers_.launches().isEmpty() && timer.elapsed() < 5000)
            QThread::usleep(200);
        const double elapsed = timer.nsecsElapsed() / 1e9;
        waitpid(client, nullptr, 0);
        const bool reached = !browsers_.launches().isEmpty();
        QThread::msleep(20); // let the stand-in exit before the next link
        return reached ? elapsed : -1;
    }

private:
    pid_t spawn(std::vector<std::string> arguments) {
        return spawnProgram(std::move(arguments), environment_);
    }

    PrivateSessionBus bus_;
    XvfbServer xvfb_;
    StandInBrowsers browsers_;
    std::unique_ptr<VorlotapProcess> vorlotap_;
    std::vector<std::string> environment_;
    bool ready_ = false;
};

BothRoads &roads() {
    static BothRoads both;
    return both;
}

void compareRoads(benchmark::State &state, const QString &host) {
    BothRoads &both = roads();
    if (!both.isReady()) {
        state.SkipWithError("vorlotap, Xvfb or the session bus did not start");
        return;
    }
    std::vector<double> vorlotap;
    std::vector<double> gio;
    std::vector<double> ratios;
    int sent = 0;
    for (auto _ : state) {
        const QString link = QStringLiteral("https://%1/%2").arg(host).arg(++sent);
        const double throughVorlotap = both.untilTheBrowser(VORLOTAP_BINARY, link);
        const double direct = both.untilTheBrowser("/usr/bin/gio", link);
        if (throughVorlotap < 0 || direct < 0) {
            state.SkipWithError("a link never reached the browser");
            return;
        }
        state.SetIterationTime(throughVorlotap);
        vorlotap.push_back(throughVorlotap);
        gio.push_back(direct);
        ratios.push_back(throughVorlotap / direct);
    }
    state.counters["vorlotap_median_ms"] = median(vorlotap) * 1000;
    state.counters["gio_open_median_ms"] = median(gio) * 1000;
    state.counters["ratio_median"] = median(ratios);
}

void plainTarget(benchmark::State &state) {
    compareRoads(state, QStringLiteral("plain.example"));
}
BENCHMARK(plainTarget)->UseManualTime()->Iterations(runs)->Unit(benchmark::kMillisecond);

void profileTarget(benchmark::State &state) {
    compareRoads(state, QStringLiteral("profile.example"));
}
BENCHMARK(profileTarget)->UseManualTime()->Iterations(runs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
