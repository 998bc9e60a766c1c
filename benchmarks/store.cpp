#include "BenchmarkSupport.h"
#include "model/ConfigStore.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

// Reloading a large hand-edited configuration, and what an idle store costs the event loop.

namespace {

constexpr int targetCount = 1000;

AppConfig largeConfig(double pickerScale) {
    AppConfig config;
    config.pickerScale = pickerScale;
    for (int index = 0; index < targetCount; ++index) {
        BrowserTarget target = largeConfigTarget(index);
        target.customIconPath = QStringLiteral("Browser%1-0A1B2C3D.png").arg(index);
        config.targets.append(target);
    }
    return config;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

ConfigStore::Catalog emptyCatalog() {
    return {[] { return QList<BrowserTarget>(); },
            [](const QList<BrowserTarget> &) { return QList<BrowserTarget>(); },
            [](const QString &) { return QImage(); }};
}

// A hand edit of a 1,000-target file: read, decode, compare and publish the new configuration.
void reloadThousandTargets(benchmark::State &state) {
    QTemporaryDir folder;
    ConfigStore store(folder.path(), emptyCatalog());
    const QByteArray files[] = {*largeConfig(1.0).encodedData(), *largeConfig(1.5).encodedData()};
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!writeFile(store.configPath(), files[next])) {
            state.SkipWithError("cannot write config.json");
            return;
        }
        next = 1 - next;
        state.ResumeTiming();
        store.reload();
    }
    if (store.config().targets.size() != targetCount || store.loadIssue())
        state.SkipWithError("the file was not loaded");
    state.SetBytesProcessed(state.iterations() * files[0].size());
}
BENCHMARK(reloadThousandTargets)->Unit(benchmark::kMillisecond);

// The check made before every link: nothing changed on disk.
void reloadIfChangedWhenUnchanged(benchmark::State &state) {
    QTemporaryDir folder;
    ConfigStore store(folder.path(), emptyCatalog());
    store.update([](AppConfig &config) { config = largeConfig(1.0); });
    store.flushPendingSave();
    for (auto _ : state)
        store.reloadIfChanged();
}
BENCHMARK(reloadIfChangedWhenUnchanged)->Unit(benchmark::kMicrosecond);

// How often the event loop wakes in two idle seconds.
int wakeUpsWhileIdle() {
    int wakeUps = 0;
    const auto counter = QObject::connect(QAbstractEventDispatcher::instance(),
                                          &QAbstractEventDispatcher::awake, [&] { ++wakeUps; });
    QEventLoop idle;
    QTimer::singleShot(2000, &idle, &QEventLoop::quit);
    idle.exec();
    QObject::disconnect(counter);
    return wakeUps;
}

// What a watching store that sits idle adds to the wake-ups of an empty event loop (which wakes
// for the timer that ends the measurement): nothing, as it neither polls nor keeps timers.
void idleStoreWakeUps(benchmark::State &state) {
    int baseline = 0;
    int withStore = 0;
    for (auto _ : state) {
        baseline = wakeUpsWhileIdle();
        QTemporaryDir folder;
        ConfigStore store(folder.path(), emptyCatalog());
        store.update([](AppConfig &config) { config.alwaysAsk = false; });
        store.flushPendingSave();
        QEventLoop settle; // lets the watcher's checks of this save run out
        QTimer::singleShot(2 * ConfigStore::reloadDelayMs, &settle, &QEventLoop::quit);
        settle.exec();
        withStore = wakeUpsWhileIdle();
    }
    state.counters["emptyLoopWakeUps"] = baseline;
    state.counters["idleStoreWakeUps"] = withStore;
}
BENCHMARK(idleStoreWakeUps)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
