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
#include <sys/resource.h>

// The settings window over 5,000 targets and 5,000 rules: opening it on the Targets pane until
// its first frame is painted (target: under 300 ms), a row's switch and a keystroke in the target
// editor until the answer is painted (under 30 ms each), and each tab opened from another one
// (under 100 ms). Every benchmark reports the process's peak memory so far (under 200 MB).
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

void reportPeakMemory(benchmark::State &state) {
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
    QWidget window;
    SettingsView *view = nullptr;
    PaintWatcher watch;
};

void openOnTargets(benchmark::State &state) {
    LongLists fixture(state.range(0) == 0);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        OpenWindow open(fixture);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    reportPeakMemory(state);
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
    for (auto _ : state) {
        CorvelSwitch *toggle = open.targets()->rowWidget(1)->shownSwitch();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(toggle, Qt::LeftButton);
        waitForPaint(open.window, open.watch);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    reportPeakMemory(state);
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
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(name, ++typed % 2 ? Qt::Key_A : Qt::Key_Backspace);
        waitForPaint(open.window, open.watch);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    reportPeakMemory(state);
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
    for (auto _ : state) {
        open.view->selectTab(from);
        waitForPaint(open.window, open.watch);
        QElapsedTimer clock;
        clock.start();
        open.view->selectTab(to);
        waitForPaint(open.window, open.watch);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    reportPeakMemory(state);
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
