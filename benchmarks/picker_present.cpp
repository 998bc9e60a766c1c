#include "BenchmarkSupport.h"
#include "links/LinkOpener.h"
#include "picker/QtApplicationInputMonitor.h"
#include "picker/QtPickerSurface.h"
#include "picker/RadialPickerController.h"
#include "picker/RadialPickerPanel.h"
#include "picker/RadialPickerWidget.h"
#include "platform/HudPresenter.h"
#include "platform/testing/FakeScreenGeometry.h"
#include "platform/testing/FakeSessionMonitors.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/RecordingClipboardWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>

// From present() to the first frame of the picker painted into its window, once the panel has
// been warmed up: the time between a link arriving and the picker being on screen, at the
// default scale and the largest.

namespace {

class NoOpener : public LinkOpener {
public:
    void open(const Link &, const BrowserTarget &) override {}
    void openInSafeFallback(const Link &) override {}
};

class NoHud : public HudPresenter {
public:
    void showHUD(const QString &, const QString &, std::optional<QPoint>,
                 std::function<void()>) override {}
};

QImage icon(int index) {
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv(index * 40 % 360, 200, 230));
    painter.drawEllipse(image.rect().adjusted(8, 8, -8, -8));
    return image;
}

AppConfig eightTargets(double scale) {
    AppConfig config;
    config.pickerScale = scale;
    for (int index = 0; index < 8; ++index) {
        BrowserTarget target;
        target.id = QStringLiteral("TARGET-%1").arg(index);
        target.name = QStringLiteral("Browser %1").arg(index);
        target.browserBundleID = QStringLiteral("org.example.browser%1").arg(index);
        config.targets.append(target);
    }
    return config;
}

void presentToFirstPaintedFrame(benchmark::State &state) {
    ManualClock clock;
    QtPickerSurface surface(clock);
    QtApplicationInputMonitor applicationInput(
        [&](const QWindow *window) { return window == surface.panel().windowHandle(); });
    FakeGlobalClickMonitor globalClicks;
    FakeDesktopSwitchMonitor desktopSwitches;
    FakeScreenGeometry screens;
    screens.screenList = {{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)}};
    screens.primary = screens.screenList.first();
    NoOpener opener;
    RecordingClipboardWriter clipboard;
    NoHud hud;
    RadialPickerController controller({surface, applicationInput, globalClicks, desktopSwitches,
                                       screens, clock, opener, clipboard, hud});
    const AppConfig config = eightTargets(state.range(0) / 10.0);
    const QList<BrowserTarget> targets = config.enabledTargets();
    const Link link = *Link::parse(QStringLiteral("https://www.example.org/article?id=42"));
    const auto icons = [](const BrowserTarget &target) {
        return icon(target.id.section(QLatin1Char('-'), 1).toInt());
    };

    controller.warmUp();
    PaintWatcher watcher;
    surface.panel().pickerView()->installEventFilter(&watcher);

    double slowest = 0;
    int presentation = 0;
    for (auto _ : state) {
        // Each showing starts at another place, as links do.
        screens.pointer = QPointF(300 + 97 * (presentation % 13), 200 + 53 * (presentation % 11));
        ++presentation;
        watcher.painted = false;

        QElapsedTimer timer;
        timer.start();
        controller.present(link, targets, config, icons);
        while (!watcher.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);

        controller.cancel();
        clock.advance(RadialPickerController::hideDelay);
        QCoreApplication::processEvents();
    }
    state.counters["slowest_ms"] = slowest * 1000;
}
BENCHMARK(presentToFirstPaintedFrame)
    ->Arg(10)
    ->Arg(16)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
