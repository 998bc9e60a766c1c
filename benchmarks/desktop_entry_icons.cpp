#include "BenchmarkSupport.h"
#include "model/DesktopEntryIcon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QIcon>

// A browser's own icon at the picker's size (128 px), as its desktop entry names it, with the
// desktop's theme (Adwaita, then hicolor): each target reads one after every start and every
// reload of config.json. For comparison, the same icon found and drawn by Qt's own theme lookup,
// which reads the theme's prebuilt cache.

namespace {

constexpr int side = 128;
const QString iconFolder = QStringLiteral("/usr/share/icons");

QStringList themeIconNames() {
    const QDir legacy(iconFolder + QStringLiteral("/Adwaita/scalable/legacy"));
    QStringList names;
    for (const QString &file : legacy.entryList(QDir::Files))
        names.append(file.section(QLatin1Char('.'), 0, 0));
    return names.mid(0, 50);
}

void useTheDesktopTheme() {
    QIcon::setThemeSearchPaths({iconFolder});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

void readWithAFreshLookup(benchmark::State &state) {
    useTheDesktopTheme();
    const QStringList names = themeIconNames();
    qsizetype next = 0;
    for (auto _ : state) {
        const QImage icon =
            desktopEntryIcon(names.at(next++ % names.size()), side, ThemeIconFiles::ofTheDesktop());
        benchmark::DoNotOptimize(icon);
    }
}

void qtLooksTheIconUp(benchmark::State &state) {
    useTheDesktopTheme();
    const QStringList names = themeIconNames();
    qsizetype next = 0;
    for (auto _ : state) {
        QIcon::setThemeName(QStringLiteral("Adwaita")); // forgets what Qt found before
        const QImage icon =
            QIcon::fromTheme(names.at(next++ % names.size())).pixmap(side).toImage();
        benchmark::DoNotOptimize(icon);
    }
}

} // namespace

BENCHMARK(readWithAFreshLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(qtLooksTheIconUp)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
