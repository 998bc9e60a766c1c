#include "BenchmarkSupport.h"
#include "model/BrowserCatalog.h"
#include "model/ConfigStore.h"
#include "platform/testing/FakeAlertPresenter.h"
#include "platform/testing/FakeApplicationDirectory.h"
#include "settings/SettingsView.h"
#include "settings/TargetEditorView.h"
#include "settings/TargetsSettingsPane.h"
#include "unit/settings/SettingsFixture.h"

#include <QListView>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// From choosing another target to the editor's first frame painted, for Chrome targets whose
// "Local State" lists 100 profiles (read afresh for each target): the editor on its own, and the
// whole settings window with a click in the Targets pane's list (target: under 50 ms).

namespace {

void writeHundredProfiles(const QString &home) {
    const QString folder = home + QStringLiteral("/.config/google-chrome");
    QDir().mkpath(folder);
    QByteArray cache;
    for (int index = 0; index < 100; ++index) {
        const QString directory =
            index == 0 ? QStringLiteral("Default") : QStringLiteral("Profile %1").arg(index);
        QDir().mkpath(folder + QLatin1Char('/') + directory);
        cache +=
            (cache.isEmpty() ? "" : ",") +
            QStringLiteral("\"%1\":{\"name\":\"Person %2\"}").arg(directory).arg(index).toUtf8();
    }
    QFile file(folder + QStringLiteral("/Local State"));
    file.open(QIODevice::WriteOnly);
    file.write("{\"profile\":{\"info_cache\":{" + cache + "}}}");
}

void selectTargetToFirstPaintedFrame(benchmark::State &state) {
    QTemporaryDir root;
    const QString home = root.path() + QStringLiteral("/home");
    writeHundredProfiles(home);
    FakeApplicationDirectory applications;
    applications.setHomeDirectory(home);
    applications.install(QStringLiteral("com.google.Chrome"));
    applications.install(QStringLiteral("org.mozilla.firefox"));
    BrowserCatalog catalog(applications);
    ConfigStore store(root.path() + QStringLiteral("/Vorlotap"), ConfigStore::Catalog{});
    store.update([](AppConfig &config) {
        config.targets.clear();
        for (int index = 0; index < 40; ++index) {
            BrowserTarget target = largeConfigTarget(index);
            target.browserBundleID = QStringLiteral("com.google.Chrome");
            target.kind = TargetKind::chromeProfile;
            target.profileDirectory = QStringLiteral("Profile %1").arg(index + 1);
            config.targets.append(target);
        }
    });
    FakeAlertPresenter alerts;
    TargetEditorView view(
        TargetEditorView::Services{
            {store, catalog, applications, [] { return QStringLiteral("Firefox"); }}, alerts},
        {}, store.config().targets.first().id);
    view.resize(460, 760);
    view.show();
    PaintWatcher watcher;
    view.installEventFilter(&watcher);
    while (!watcher.painted)
        QCoreApplication::processEvents();

    double slowest = 0;
    int selection = 0;
    for (auto _ : state) {
        watcher.painted = false;
        const QString id = store.config().targets.at(++selection % 40).id;
        QElapsedTimer timer;
        timer.start();
        view.setTargetID(id);
        view.update();
        while (!watcher.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
    }
    state.counters["slowest_ms"] = slowest * 1000;
}
BENCHMARK(selectTargetToFirstPaintedFrame)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

// Every service of the settings, over 40 Chrome profile targets.
class ChromeTargets : public SettingsFixture {
public:
    ChromeTargets() {
        applications.setHomeDirectory(root.path() + QStringLiteral("/home"));
        writeHundredProfiles(applications.homeDirectory());
        applications.install(QStringLiteral("com.google.Chrome"));
        AppConfig config;
        for (int index = 0; index < 40; ++index) {
            BrowserTarget target = largeConfigTarget(index);
            target.browserBundleID = QStringLiteral("com.google.Chrome");
            target.kind = TargetKind::chromeProfile;
            target.profileDirectory = QStringLiteral("Profile %1").arg(index + 1);
            config.targets.append(target);
        }
        makeStore(config);
    }
    void TestBody() override {}
    using SettingsFixture::services;
};

void selectInTheTargetsPane(benchmark::State &state) {
    ChromeTargets fixture;
    QWidget window;
    window.resize(900, 620);
    auto *view = new SettingsView(fixture.services(), true, SettingsTab::targets, &window);
    view->resize(900, 620);
    window.show();
    auto *pane = qobject_cast<TargetsSettingsPane *>(view->pane());
    if (!pane) {
        state.SkipWithError("the Targets pane is not shown");
        return;
    }
    PaintWatcher watcher;
    int selection = 0;
    double slowest = 0;
    double synced = 0;
    std::vector<double> times;
    for (auto _ : state) {
        for (QWidget *child : window.findChildren<QWidget *>())
            child->installEventFilter(&watcher);
        watcher.painted = false;
        const QModelIndex row = pane->listView()->model()->index(++selection % 40, 0);
        QElapsedTimer timer;
        timer.start();
        pane->listView()->setCurrentIndex(row);
        synced += timer.nsecsElapsed() / 1e6;
        while (!watcher.painted || !pane->editorView() || !pane->editorView()->isVisible())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
        times.push_back(seconds * 1000);
    }
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["median_ms"] = median(times);
    // How much of it is the pane and the editor taking the new selection, before painting.
    state.counters["sync_ms"] = synced / double(state.iterations());
}
BENCHMARK(selectInTheTargetsPane)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
