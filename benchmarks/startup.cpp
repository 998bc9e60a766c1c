#include "BenchmarkSupport.h"
#include "model/AppConfig.h"
#include "platform/UserDefaults.h"
#include "support/StandInBrowsers.h"
#include "support/VorlotapProcess.h"
#include "support/XvfbServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>
#include <csignal>
#include <unistd.h>

// The real vorlotap on a private X server with twenty targets: from exec to links being routed
// (launch step 8), and what it costs while it waits for links.

namespace {

constexpr int targetCount = 20;

AppConfig twentyTargets() {
    const QStringList browsers = {
        QStringLiteral("com.google.Chrome"), QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("com.brave.Browser"), QStringLiteral("com.microsoft.edgemac")};
    AppConfig config = AppConfig::defaultConfig();
    for (int index = 0; index < targetCount; ++index) {
        BrowserTarget target;
        target.id = QStringLiteral("TARGET-%1").arg(index);
        target.name = QStringLiteral("Target %1").arg(index);
        target.browserBundleID = browsers.at(index % browsers.size());
        config.targets.append(target);
    }
    config.fallbackTargetID = config.targets.first().id;
    return config;
}

XvfbServer &xvfb() {
    static XvfbServer server;
    if (!server.isRunning() && !server.start())
        qFatal("Xvfb could not start");
    return server;
}

std::unique_ptr<VorlotapProcess> prepared(const StandInBrowsers &standIns) {
    auto vorlotap = std::make_unique<VorlotapProcess>(xvfb().display(), standIns.environment());
    vorlotap->setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
    vorlotap->writeConfig(*twentyTargets().encodedData());
    return vorlotap;
}

void installStandIns(StandInBrowsers &standIns) {
    for (const char *id : {"google-chrome", "firefox", "brave-browser", "microsoft-edge"})
        standIns.install(QString::fromLatin1(id));
}

// Polls the log every millisecond: the wait itself must not blur what is measured.
bool waitForReady(const VorlotapProcess &vorlotap, int timeoutMs = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!vorlotap.logSinceStart().contains(QString::fromLatin1(VorlotapProcess::readyLogLine))) {
        if (waited.elapsed() > timeoutMs || !vorlotap.isRunning())
            return false;
        QThread::usleep(1000);
    }
    return true;
}

void startupToReady(benchmark::State &state) {
    StandInBrowsers standIns;
    installStandIns(standIns);
    std::vector<double> seconds;
    for (auto _ : state) {
        auto vorlotap = prepared(standIns);
        QElapsedTimer timer;
        timer.start();
        if (!vorlotap->start() || !waitForReady(*vorlotap)) {
            state.SkipWithError("vorlotap did not become ready");
            break;
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
        vorlotap->stop();
    }
    state.counters["median_ms"] = median(seconds) * 1000;
}
BENCHMARK(startupToReady)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

struct ProcessUsage {
    double cpuSeconds = 0; // user + system
    double residentMB = 0;
};

ProcessUsage usageOf(qint64 pid) {
    ProcessUsage usage;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        // The fields after the command name, which is in parentheses and may hold spaces.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            usage.cpuSeconds = double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) /
                               double(sysconf(_SC_CLK_TCK));
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                usage.residentMB = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    return usage;
}

// Idle means no polling timers: over ten quiet seconds the CPU time must stay at (nearly) zero.
void idleCost(benchmark::State &state) {
    StandInBrowsers standIns;
    installStandIns(standIns);
    auto vorlotap = prepared(standIns);
    if (!vorlotap->start() || !waitForReady(*vorlotap)) {
        state.SkipWithError("vorlotap did not become ready");
        return;
    }
    QThread::sleep(2); // let start-up work (icons, deferred saves) finish
    const ProcessUsage before = usageOf(vorlotap->pid());
    for (auto _ : state)
        QThread::sleep(10);
    const ProcessUsage after = usageOf(vorlotap->pid());
    state.counters["idle_cpu_ms_per_10s"] = (after.cpuSeconds - before.cpuSeconds) * 1000;
    state.counters["resident_MB"] = after.residentMB;
    vorlotap->stop();
}
BENCHMARK(idleCost)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
