#include "BenchmarkSupport.h"
#include "model/BrowserCatalog.h"
#include "platform/linux/GioApplicationDirectory.h"
#include "support/StandInBrowsers.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// Browser detection on a desktop with 200 applications, a third of them system-wide, seven of
// them known browsers, two of those with several Chromium profiles.

namespace {

constexpr int applicationCount = 200;

const QStringList knownBrowserEntries = {
    QStringLiteral("google-chrome"),
    QStringLiteral("brave-browser"),
    QStringLiteral("microsoft-edge"),
    QStringLiteral("firefox-esr"),
    QStringLiteral("opera"),
    QStringLiteral("vivaldi-stable"),
    QStringLiteral("org.chromium.Chromium"),
};

void populate(StandInBrowsers &browsers) {
    for (const QString &entry : knownBrowserEntries)
        browsers.install(entry);
    for (int index = knownBrowserEntries.size(); index < applicationCount; ++index)
        browsers.install(QStringLiteral("org.example.App%1").arg(index),
                         {.name = QStringLiteral("Application %1").arg(index),
                          .execArguments = QStringLiteral("%F"),
                          .systemWide = index % 3 == 0});

    QList<StandInProfile> profiles;
    for (int index = 0; index < 6; ++index)
        profiles.append(
            {index == 0 ? QStringLiteral("Default") : QStringLiteral("Profile %1").arg(index),
             QStringLiteral("Person %1").arg(index)});
    browsers.writeChromiumProfiles(QStringLiteral(".config/google-chrome"), profiles);
    browsers.writeChromiumProfiles(QStringLiteral(".config/BraveSoftware/Brave-Browser"),
                                   profiles.mid(0, 3));
}

void detectAmongTwoHundredApplications(benchmark::State &state) {
    StandInBrowsers browsers;
    populate(browsers);
    const GioApplicationDirectory applications;
    const BrowserCatalog catalog(applications);
    // Chrome 6 and Brave 3 profiles, five more browsers, each with its private twin.
    if (catalog.detectTargets().size() != 2 * (6 + 3 + 5)) {
        state.SkipWithError("the desktop was not detected as built");
        return;
    }
    for (auto _ : state) {
        QList<BrowserTarget> targets = catalog.detectTargets();
        benchmark::DoNotOptimize(targets);
    }
}
BENCHMARK(detectAmongTwoHundredApplications)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
