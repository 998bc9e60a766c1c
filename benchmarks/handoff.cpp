#include "model/AppConfig.h"
#include "platform/UserDefaults.h"
#include "support/StandInBrowsers.h"
#include "support/VorlotapProcess.h"
#include "support/XvfbServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// A later `vorlotap LINK` beside a running instance: the hand-off client's own wall time and peak
// memory, and the time until a rule-matched link reaches the stand-in browser. Medians of 50 runs.

namespace {

constexpr int runs = 50;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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
        BrowserTarget firefox;
        firefox.id = QStringLiteral("FIREFOX");
        firefox.name = QStringLiteral("Firefox");
        firefox.browserBundleID = QStringLiteral("org.mozilla.firefox");
        config.targets = {firefox};
        RoutingRule rule;
        rule.id = QStringLiteral("RULE");
        rule.pattern = QStringLiteral("rule.example");
        rule.targetID = firefox.id;
        config.rules = {rule};
        vorlotap_->writeConfig(*config.encodedData());
        ready_ = vorlotap_->start() && vorlotap_->waitUntilReady();
        for (const QString &entry : vorlotap_->environment().toStringList())
            environment_.push_back(entry.toLocal8Bit().toStdString());
    }

    bool isReady() const { return ready_; }
    StandInBrowsers &browsers() { return browsers_; }

    struct Run {
        double seconds = 0;
        double peakMegabytes = 0;
        bool succeeded = false;
    };
    // Starts `vorlotap argument`; with `wait`, waits for it and measures it.
    Run send(const QString &argument, pid_t *started = nullptr) {
        const std::string program = VORLOTAP_BINARY;
        const std::string link = argument.toStdString();
        std::vector<char *> argv{const_cast<char *>(program.c_str()),
                                 const_cast<char *>(link.c_str()), nullptr};
        std::vector<char *> envp;
        for (std::string &entry : environment_)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        QElapsedTimer timer;
        timer.start();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            return {};
        if (started) {
            *started = pid;
            return {0, 0, true};
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss / 1024.0,
                WIFEXITED(status) && WEXITSTATUS(status) == 0};
    }

private:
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
    std::vector<double> seconds;
    std::vector<double> megabytes;
    for (auto _ : state) {
        // A scheme Vorlotap drops, so that no browser is started meanwhile.
        const RunningInstance::Run run = running.send(QStringLiteral("mailto:someone@example.org"));
        if (!run.succeeded) {
            state.SkipWithError("the hand-off failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds.push_back(run.seconds);
        megabytes.push_back(run.peakMegabytes);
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
        running.send(QStringLiteral("https://rule.example/%1").arg(++sent), &client);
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

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
