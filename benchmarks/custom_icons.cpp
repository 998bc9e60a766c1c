#include "BenchmarkSupport.h"
#include "model/TargetIcons.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

// Four targets whose custom icons are 5000 × 5000 PNG files (about 100 kB each on disk): the time
// to build their icons, and the memory the built icons keep for as long as they are cached
// (target: bounded by the largest size an icon is drawn, not by the file).

namespace {

double residentMB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

QStringList writeHugeIcons(const QString &folder) {
    QStringList paths;
    QImage image(5000, 5000, QImage::Format_ARGB32);
    for (int copy = 0; copy < 4; ++copy) {
        image.fill(QColor::fromHsv(copy * 80, 200, 220));
        paths.append(folder + QStringLiteral("/huge-%1.png").arg(copy));
        image.save(paths.last(), "PNG");
    }
    return paths;
}

void buildHugeIcons(benchmark::State &state) {
    QTemporaryDir root;
    const QStringList paths = writeHugeIcons(root.path());
    double kept = 0;
    for (auto _ : state) {
        TargetIcons icons(root.path(), [](const QString &) { return QImage(); });
        QList<QImage> built;
        const double before = residentMB();
        QElapsedTimer clock;
        clock.start();
        for (int index = 0; index < paths.size(); ++index) {
            BrowserTarget target = largeConfigTarget(index);
            target.opensPrivately = false;
            target.customIconPath = paths[index];
            built.append(icons.icon(target));
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        kept = std::max(kept, residentMB() - before);
    }
    state.counters["kept_MB"] = kept;
}
BENCHMARK(buildHugeIcons)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
