#include "BenchmarkSupport.h"
#include "model/BrowserCatalog.h"
#include "model/ConfigStore.h"
#include "platform/testing/FakeAlertPresenter.h"
#include "platform/testing/FakeApplicationDirectory.h"
#include "settings/TargetEditorView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// From choosing another target for the editor to its first frame painted: the wait between a
// click in the Targets pane's list and the editor showing that target, for Chrome targets whose
// "Local State" lists 100 profiles (read afresh for each target).

namespace {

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

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
