#pragma once

#include "model/BrowserTarget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <string>
#include <type_traits>
#include <vector>

// What the benchmark executables share: the targets of a large hand-kept configuration, the
// median of repeated runs, and a main() that runs them inside a Qt application.

// Target `index` of a large configuration: eleven browsers, every third entry a Chrome profile,
// every fifth private.
inline BrowserTarget largeConfigTarget(int index) {
    BrowserTarget target;
    target.id = QStringLiteral("TARGET-%1").arg(index);
    target.name = QStringLiteral("Browser %1").arg(index);
    target.browserBundleID = QStringLiteral("com.example.browser%1").arg(index % 11);
    if (index % 3 == 0) {
        target.kind = TargetKind::chromeProfile;
        target.profileDirectory = QStringLiteral("Profile %1").arg(index);
    }
    target.opensPrivately = index % 5 == 0;
    return target;
}

// Notes a paint of any widget it filters; the painting itself is done by the time the event-loop
// call that delivered it returns.
class PaintWatcher : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Runs the event loop until some widget of `window` has painted.
inline void waitForPaint(QWidget &window, PaintWatcher &watch) {
    for (QWidget *child : window.findChildren<QWidget *>())
        child->installEventFilter(&watch);
    watch.painted = false;
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Starts `arguments[0]` (a full path) with exactly `environment`, without a shell; 0 when it could
// not be started.
inline pid_t spawnProgram(std::vector<std::string> arguments,
                          std::vector<std::string> environment) {
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return 0;
    return pid;
}

// Runs the benchmarks named on the command line inside an `Application` (QCoreApplication for
// logic, QApplication for anything that draws).
template <typename Application> int runBenchmarks(int argc, char **argv) {
    if constexpr (std::is_base_of_v<QApplication, Application>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
