#include "BenchmarkSupport.h"
#include "settings/ApplicationChooser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QListWidget>

// "Choose an Application" over 300 applications whose icons are the desktop theme's (Adwaita, then
// hicolor, as on a GNOME desktop): the time from opening the dialog until its first frame is
// painted (target: under 300 ms, like the settings window's). For comparison, the time Qt's own
// theme lookup takes to find and draw the same icons at the same size.

namespace {

constexpr int applicationCount = 300;
const QString iconFolder = QStringLiteral("/usr/share/icons");

// Application icon names the theme has, as desktop entries name them; repeated when the theme has
// fewer.
QStringList themeIconNames() {
    QStringList names;
    for (const QString &size : {QStringLiteral("48x48"), QStringLiteral("scalable")}) {
        const QDir legacy(iconFolder + QStringLiteral("/Adwaita/") + size +
                          QStringLiteral("/legacy"));
        for (const QString &file : legacy.entryList(QDir::Files))
            names.append(file.section(QLatin1Char('.'), 0, 0));
    }
    names.removeDuplicates();
    return names;
}

QList<ApplicationInfo> applications(const QStringList &iconNames) {
    QList<ApplicationInfo> all;
    for (int index = 0; index < applicationCount; ++index) {
        ApplicationInfo application;
        application.bundleID = QStringLiteral("app%1").arg(index);
        application.displayName = QStringLiteral("Application %1").arg(index);
        application.iconName =
            iconNames.isEmpty() ? QString() : iconNames.at(index % iconNames.size());
        all.append(application);
    }
    return all;
}

void useTheDesktopTheme() {
    QIcon::setThemeSearchPaths({iconFolder});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

void openTheChooser(benchmark::State &state) {
    useTheDesktopTheme();
    const QList<ApplicationInfo> all = applications(themeIconNames());
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ApplicationChooserDialog dialog(all);
        PaintWatcher watch;
        dialog.show();
        waitForPaint(dialog, watch);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.SetIterationTime(times.back() / 1000);
    }
    state.counters["median_ms"] = median(times);
}

// What opening the list cost when Qt looked the icons up: every name found, and the rows a
// dialog shows first drawn.
void qtLooksTheIconsUp(benchmark::State &state) {
    useTheDesktopTheme();
    const QStringList names = themeIconNames();
    std::vector<double> times;
    for (auto _ : state) {
        QIcon::setThemeName(QStringLiteral("Adwaita")); // forgets what Qt found before
        QElapsedTimer timer;
        timer.start();
        QList<QIcon> icons;
        for (const ApplicationInfo &application : applications(names))
            icons.append(QIcon::fromTheme(application.iconName));
        for (int row = 0; row < 20 && row < icons.size(); ++row)
            benchmark::DoNotOptimize(icons.at(row).pixmap(24, 24));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.SetIterationTime(times.back() / 1000);
    }
    state.counters["median_ms"] = median(times);
}

} // namespace

BENCHMARK(openTheChooser)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(qtLooksTheIconsUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
