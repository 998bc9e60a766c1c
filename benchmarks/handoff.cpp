#include "BenchmarkSupport.h"
#include "model/AppConfig.h"
#include "platform/UserDefaults.h"
#include "platform/linux/SingleInstance.h"
#include "support/ConfigRecords.h"
#include "support/StandInBrowsers.h"
#include "support/VorlotapProcess.h"
#include "support/XvfbServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A later `vorlotap LINK` beside a running instance: the hand-off client's own wall time and peak
// memory, and the time until a rule-matched link reaches the stand-in browser (medians of 50
// runs); and the time the instance takes to answer a hand-off while it is starting browsers for a
// burst of 300 links (median and slowest of every hand-off made during three bursts).

namespace {

constexpr int runs = 50;

// The real vorlotap on a private X server with one stand-in browser and a rule for rule.example.
class RunningInstance {
public:
    RunningInstance() {
        if (!xvfb_.start())
            return;
        browsers_.install(QStringLiteral("firefox"));
        vorlotap_ = std::make_unique<VorlotapProcess>(xvfb_.display(), browsers_.environment());
        vorlotap_->setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
        AppConfig config;
        config.targets = {browserTarget(QStringLiteral("FIREFOX"), QStringLiteral("Firefox"),
                                        QStringLiteral("org.mozilla.firefox"))};
        config.rules = {routingRule(QStringLiteral("RULE"), QStringLiteral("rule.example"),
                                    QStringLiteral("FIREFOX"))};
        vorlotap_->writeConfig(*config.encodedData());
        ready_ = vorlotap_->start() && vorlotap_->waitUntilReady();
        for (const QString &entry : vorlotap_->environment().toStringList())
            environment_.push_back(entry.toLocal8Bit().toStdString());
    }

    bool isReady() const { return ready_; }
    QString socketPath() const {
        return vorlotap_->runtimeDir() + QStringLiteral("/vorlotap/instance");
    }
    StandInBrowsers &browsers() { return browsers_; }

    struct Run {
        double seconds = 0;
        bool succeeded = false;
    };
    // Starts `vorlotap arguments`; with `started`, returns at once, else waits and times it.
    Run send(const QStringList &arguments, pid_t *started = nullptr) {
        std::vector<std::string> command{VORLOTAP_BINARY};
        for (const QString &argument : arguments)
            command.push_back(argument.toStdString());
        QElapsedTimer timer;
        timer.start();
        pid_t pid = spawn(std::move(command));
        if (pid <= 0)
            return {};
        if (started) {
            *started = pid;
            return {0, true};
        }
        const bool succeeded = exitedCleanly(pid);
        return {timer.nsecsElapsed() / 1e9, succeeded};
    }

    // The peak resident memory of `vorlotap argument`, in megabytes; 0 when it failed.
    // A child's own ru_maxrss also counts the memory of the process that spawned it (the
    // kernel records the replaced image's peak at exec), and this benchmark is large: the
    // small GNU time spawns the client instead and reports the client's figure.
    double peakMegabytes(const QString &argument) {
        QTemporaryFile report;
        if (!report.open())
            return 0;
        const pid_t pid = spawn({timeProgram, "-f", "%M", "-o", report.fileName().toStdString(),
                                 VORLOTAP_BINARY, argument.toStdString()});
        if (pid <= 0 || !exitedCleanly(pid))
            return 0;
        return report.readAll().trimmed().toDouble() / 1024.0;
    }

    static constexpr char timeProgram[] = "/usr/bin/time";

private:
    pid_t spawn(std::vector<std::string> arguments) {
        return spawnProgram(std::move(arguments), environment_);
    }

    static bool exitedCleanly(pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    XvfbServer xvfb_;
    StandInBrowsers browsers_;
    std::unique_ptr<VorlotapProcess> vorlotap_;
    std::vector<std::string> environment_;
    bool ready_ = false;
};

RunningInstance &instance() {
    static RunningInstance running;
    return running;
}

void handOffClient(benchmark::State &state) {
    RunningInstance &running = instance();
    if (!running.isReady()) {
        state.SkipWithError("vorlotap did not start");
        return;
    }
    if (access(RunningInstance::timeProgram, X_OK) != 0) {
        state.SkipWithError("GNU time (/usr/bin/time) is needed to measure the peak memory");
        return;
    }
    // A scheme Vorlotap drops, so that no browser is started meanwhile.
    const QString link = QStringLiteral("mailto:someone@example.org");
    std::vector<double> seconds;
    std::vector<double> megabytes;
    for (auto _ : state) {
        const RunningInstance::Run run = running.send({link});
        const double peak = running.peakMegabytes(link);
        if (!run.succeeded || peak <= 0) {
            state.SkipWithError("the hand-off failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds.push_back(run.seconds);
        megabytes.push_back(peak);
    }
    state.counters["median_ms"] = median(seconds) * 1000;
    state.counters["median_peak_MB"] = median(megabytes);
}
BENCHMARK(handOffClient)->UseManualTime()->Iterations(runs)->Unit(benchmark::kMillisecond);

void linkToStandInBrowser(benchmark::State &state) {
    RunningInstance &running = instance();
    if (!running.isReady()) {
        state.SkipWithError("vorlotap did not start");
        return;
    }
    std::vector<double> seconds;
    int sent = 0;
    for (auto _ : state) {
        running.browsers().clearLaunches();
        QElapsedTimer timer;
        timer.start();
        pid_t client = 0;
        running.send({QStringLiteral("https://rule.example/%1").arg(++sent)}, &client);
        while (running.browsers().launches().isEmpty() && timer.elapsed() < 5000)
            QThread::usleep(200);
        const double elapsed = timer.nsecsElapsed() / 1e9;
        waitpid(client, nullptr, 0);
        if (running.browsers().launches().isEmpty()) {
            state.SkipWithError("the link never reached the browser");
            return;
        }
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
        QThread::msleep(20); // let the stand-in exit before the next link
    }
    state.counters["median_ms"] = median(seconds) * 1000;
}
BENCHMARK(linkToStandInBrowser)->UseManualTime()->Iterations(runs)->Unit(benchmark::kMillisecond);

void handOffDuringBurst(benchmark::State &state) {
    RunningInstance &running = instance();
    if (!running.isReady()) {
        state.SkipWithError("vorlotap did not start");
        return;
    }
    constexpr int burstSize = 300;
    std::vector<double> seconds;
    int bursts = 0;
    for (auto _ : state) {
        running.browsers().clearLaunches();
        QStringList burst;
        for (int i = 1; i <= burstSize; ++i)
            burst.append(QStringLiteral("https://rule.example/burst-%1/%2").arg(bursts).arg(i));
        ++bursts;
        if (!running.send(burst).succeeded) {
            state.SkipWithError("the burst was not handed over");
            return;
        }
        // Hand-offs one after another for as long as the burst's browsers are still starting,
        // each timed from its connection to the instance's answer (what a client waits for,
        // without the client's own start-up, which a machine busy starting 300 browsers slows).
        QElapsedTimer sinceBurst;
        sinceBurst.start();
        int late = 0;
        while (running.browsers().launches().size() < burstSize && sinceBurst.elapsed() < 120000) {
            const InstanceMessage message = InstanceMessage::fromArguments(
                {QStringLiteral("https://rule.example/late-%1").arg(++late)}, QDir::homePath(), {});
            QElapsedTimer answer;
            answer.start();
            if (SingleInstance::deliver(running.socketPath(), message) !=
                SingleInstance::Delivery::delivered) {
                state.SkipWithError("a hand-off during the burst failed");
                return;
            }
            seconds.push_back(answer.nsecsElapsed() / 1e9);
            QThread::msleep(20);
        }
        // The next burst starts once this one and its late links have all opened.
        running.browsers().waitForLaunches(burstSize + late, std::chrono::minutes(2));
        state.SetIterationTime(sinceBurst.nsecsElapsed() / 1e9);
    }
    state.counters["hand_offs"] = double(seconds.size());
    state.counters["median_ms"] = median(seconds) * 1000;
    state.counters["slowest_ms"] =
        seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()) * 1000;
}
BENCHMARK(handOffDuringBurst)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
