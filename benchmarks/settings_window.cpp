#include "BenchmarkSupport.h"
#include "settings/SettingsView.h"
#include "unit/settings/SettingsFixture.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

// The settings window: opening it on the Targets pane with 30 targets until its first frame is
// painted (target: under 150 ms), and switching to another tab and back until painted (target:
// under 50 ms each).

namespace {

// Every service of the settings, over a store holding 30 targets.
class ThirtyTargets : public SettingsFixture {
public:
    ThirtyTargets() {
        AppConfig config;
        for (int index = 0; index < 30; ++index) {
            BrowserTarget target = largeConfigTarget(index);
            target.isEnabled = index % 7 != 3;
            config.targets.append(target);
        }
        makeStore(config);
    }
    void TestBody() override {}
    using SettingsFixture::services;
};

void openOnTargets(benchmark::State &state) {
    ThirtyTargets fixture;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QWidget window;
        window.resize(900, 620);
        auto *view = new SettingsView(fixture.services(), true, SettingsTab::targets, &window);
        view->resize(900, 620);
        PaintWatcher watch;
        window.show();
        waitForPaint(window, watch);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(openOnTargets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void switchTabs(benchmark::State &state) {
    ThirtyTargets fixture;
    QWidget window;
    window.resize(900, 620);
    auto *view = new SettingsView(fixture.services(), true, SettingsTab::targets, &window);
    view->resize(900, 620);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("the window was never shown");
    PaintWatcher watch;
    const SettingsTab to = SettingsTab(state.range(0));
    double built = 0;
    for (auto _ : state) {
        view->selectTab(SettingsTab::targets == to ? SettingsTab::rules : SettingsTab::targets);
        waitForPaint(window, watch);
        QElapsedTimer clock;
        clock.start();
        view->selectTab(to);
        built += clock.nsecsElapsed() / 1e6;
        waitForPaint(window, watch);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    // How much of it is building the pane, before any layout or painting.
    state.counters["build_ms"] = built / double(state.iterations());
}
// 0: to Targets (the heaviest pane), 1: to Rules, 2: to General.
BENCHMARK(switchTabs)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
