#include "BenchmarkSupport.h"
#include "settings/CorvelSwitch.h"
#include "settings/SettingsView.h"
#include "settings/TargetEditorView.h"
#include "settings/TargetRowWidget.h"
#include "settings/TargetsSettingsPane.h"
#include "unit/settings/SettingsFixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <ctime>
#include <functional>
#include <optional>
#include <sys/resource.h>

// The settings window over 5,000 targets and 5,000 rules: opening it on the Targets pane until
// its first frame is painted (target: under 300 ms), a row's switch and a keystroke in the target
// editor until the answer is painted (under 30 ms each), and each tab opened from another one
// (under 100 ms). Every benchmark reports the CPU time it took and the process's peak memory so
// far (under 200 MB).
// Argument 0: 4,286 of the targets are shown, so the preview draws that many slices; 1: only 30
// are shown, which leaves the cost of the lists themselves.

namespace {

constexpr int listLength = 5000;

class LongLists : public SettingsFixture {
public:
    // `mostShown`: every target but one in seven is shown, or only the first 30.
    explicit LongLists(bool mostShown = true) {
        AppConfig config;
        for (int index = 0; index < listLength; ++index) {
            BrowserTarget target = largeConfigTarget(index);
            target.isEnabled = mostShown ? index % 7 != 3 : index < 30;
            config.targets.append(target);
            RoutingRule rule;
            rule.id = QStringLiteral("RULE-%1").arg(index);
            rule.pattern = QStringLiteral("host%1.example.com").arg(index);
            rule.targetID = target.id;
            rule.isEnabled = index % 5 != 2;
            config.rules.append(rule);
        }
        makeStore(config);
    }
    void TestBody() override {}
    using SettingsFixture::services;
};

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Times `step` once per iteration, after an untimed `prepare`: its wall time is the benchmark's
// own (manual) time; the counters give the CPU time the whole process spent in it (pool threads
// included) and the process's peak memory so far.
void measure(benchmark::State &state, const std::function<void()> &step,
             const std::function<void()> &prepare = {}) {
    double cpuSpent = 0;
    for (auto _ : state) {
        if (prepare)
            prepare();
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        step();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        cpuSpent += processCpuSeconds() - cpuBefore;
    }
    state.counters["cpu_ms"] =
        benchmark::Counter(cpuSpent * 1e3, benchmark::Counter::kAvgIterations);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
}

// A settings window over the long lists, shown and painted once.
struct OpenWindow {
    explicit OpenWindow(LongLists &fixture, SettingsTab tab = SettingsTab::targets) {
        window.resize(900, 620);
        view = new SettingsView(fixture.services(), true, tab, &window);
        view->resize(900, 620);
        window.show();
        waitForPaint(window, watch);
    }
    TargetsSettingsPane *targets() const {
        return qobject_cast<TargetsSettingsPane *>(view->pane());
    }
    // Runs `input` and waits until the window has painted its answer.
    void answer(const std::function<void()> &input) {
        input();
        waitForPaint(window, watch);
    }
    QWidget window;
    SettingsView *view = nullptr;
    PaintWatcher watch;
};

void openOnTargets(benchmark::State &state) {
    LongLists fixture(state.range(0) == 0);
    // The window of the iteration before is closed outside the timed part.
    std::optional<OpenWindow> open;
    measure(
        state, [&] { open.emplace(fixture); }, [&] { open.reset(); });
}
BENCHMARK(openOnTargets)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void switchARow(benchmark::State &state) {
    LongLists fixture(state.range(0) == 0);
    OpenWindow open(fixture);
    CorvelSwitch *toggle = nullptr;
    measure(
        state, [&] { open.answer([&] { QTest::mouseClick(toggle, Qt::LeftButton); }); },
        [&] { toggle = open.targets()->rowWidget(1)->shownSwitch(); });
}
BENCHMARK(switchARow)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void typeInTheEditor(benchmark::State &state) {
    LongLists fixture(state.range(0) == 0);
    OpenWindow open(fixture);
    QLineEdit *name = open.targets()->editorView()->nameField();
    name->setFocus();
    int typed = 0;
    measure(state, [&] {
        open.answer([&] { QTest::keyClick(name, ++typed % 2 ? Qt::Key_A : Qt::Key_Backspace); });
    });
}
BENCHMARK(typeInTheEditor)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void openATab(benchmark::State &state) {
    LongLists fixture;
    OpenWindow open(fixture);
    const SettingsTab to = SettingsTab(state.range(0));
    const SettingsTab from = to == SettingsTab::general ? SettingsTab::rules : SettingsTab::general;
    measure(
        state, [&] { open.answer([&] { open.view->selectTab(to); }); },
        [&] { open.answer([&] { open.view->selectTab(from); }); });
}
// 0: Targets, 1: Rules, 2: General.
BENCHMARK(openATab)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
