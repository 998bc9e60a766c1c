#include "picker/PickerMotion.h"
#include "picker/PickerPainter.h"
#include "picker/PickerScene.h"
#include "picker/RadialPickerView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <benchmark/benchmark.h>

// Drawing the picker: one frame of a 12-slice picker with its caches filled (every animation
// frame costs this), and the first frame of a showing after the panel was warmed up with the
// idle picker at launch (the targets' bubbles are drawn for the first time then). A picker of
// 1,000 slices is shown reduced to fit a 1920 × 1050 work area, as the controller does; its
// session (showing, then the pointer sweeping over every slice) reports the slowest frame and
// the memory the process holds.

namespace {

QImage icon(int index) {
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(index * 30 % 360, 200, 230));
    painter.drawRoundedRect(QRectF(6, 6, 116, 116), 26, 26);
    return image;
}

const QSizeF workArea(1920, 1050);

// Targets of a dozen browsers: targets of one browser share its icon, as they do in the app.
RadialPickerView manyTargets(int count, double scale) {
    RadialPickerView view;
    QList<QImage> icons;
    for (int index = 0; index < 12; ++index)
        icons.append(icon(index));
    for (int index = 0; index < count; ++index) {
        BrowserTarget target;
        target.id = QStringLiteral("TARGET-%1").arg(index);
        target.name = QStringLiteral("Browser number %1").arg(index);
        view.targets.append(target);
    }
    view.icon = [icons](const BrowserTarget &target) {
        return icons.value(target.id.mid(7).toInt() % 12);
    };
    view.host = QStringLiteral("news.example.org");
    view.revealed = true;
    view.pickerScale = scale;
    view.copyLinkControl = CopyLinkControl::centerButton;
    view.fitFactor = view.layout().fitFactor(workArea);
    return view;
}

RadialPickerView twelveTargets(double scale) {
    return manyTargets(12, scale);
}

// A memory figure of this process in MB: "VmRSS:" (resident now) or "VmHWM:" (its peak).
double residentMB(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// The backing store of the panel: a premultiplied image of the panel's size.
QImage panelImage(const PickerScene &scene) {
    const int side = qCeil(scene.panelSide);
    return QImage(side, side, QImage::Format_ARGB32_Premultiplied);
}

// A frame in the middle of a highlight change: both looks of two bubbles, a glow fading, the
// centre cross-fading.
void twelveSliceFrame(benchmark::State &state) {
    const double scale = state.range(0) / 10.0;
    RadialPickerView before = twelveTargets(scale);
    before.highlightedIndex = 2;
    RadialPickerView after = before;
    after.highlightedIndex = 3;
    double now = 0;
    PickerMotion motion([&now] { return now; });
    motion.retarget(before, before, true);
    motion.retarget(before, after, false);
    now = 0.06;

    PickerPainter painter;
    QImage image = panelImage(PickerScene::of(after));
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        const PickerScene scene = PickerScene::of(after, motion.state());
        painter.paint(canvas, scene, QRectF(image.rect()).center(), 1);
    }
}
BENCHMARK(twelveSliceFrame)->Arg(10)->Arg(16)->Unit(benchmark::kMillisecond);

// Fresh caches warmed with the idle picker (no targets), then the first revealed frame of 12
// slices (or as many as the second argument says), every bubble fully shown.
void firstFrameAfterWarmUp(benchmark::State &state) {
    const double scale = state.range(0) / 10.0;
    const RadialPickerView shown = manyTargets(state.range(1), scale);
    const RadialPickerView idle;
    QImage image = panelImage(PickerScene::of(shown));
    for (auto _ : state) {
        state.PauseTiming();
        PickerPainter painter;
        painter.warmUp(PickerScene::of(idle), 1);
        image.fill(Qt::transparent);
        state.ResumeTiming();
        QPainter canvas(&image);
        painter.paint(canvas, PickerScene::of(shown), QRectF(image.rect()).center(), 1);
    }
}
BENCHMARK(firstFrameAfterWarmUp)
    ->Args({6, 12})
    ->Args({10, 12})
    ->Args({16, 12})
    ->Args({10, 1000})
    ->Args({16, 1000})
    ->Unit(benchmark::kMillisecond);

// A whole session of 1,000 slices: the showing frame by frame, then the pointer moving over
// every slice in turn, a frame at each. Run it on its own (--benchmark_filter) for the memory
// figures: peakResidentMB is the most this process ever held.
void thousandSliceSession(benchmark::State &state) {
    const RadialPickerView shown = manyTargets(1000, state.range(0) / 10.0);
    RadialPickerView hidden = shown;
    hidden.revealed = false;
    QImage image = panelImage(PickerScene::of(shown));
    double slowest = 0;
    for (auto _ : state) {
        PickerPainter painter;
        painter.warmUp(PickerScene::of(RadialPickerView()), 1);
        double now = 0;
        PickerMotion motion([&now] { return now; });
        const auto frame = [&](const RadialPickerView &view) {
            QElapsedTimer timer;
            timer.start();
            image.fill(Qt::transparent);
            QPainter canvas(&image);
            painter.paint(canvas, PickerScene::of(view, motion.state()),
                          QRectF(image.rect()).center(), 1);
            slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
        };
        motion.retarget(hidden, hidden, true);
        motion.retarget(hidden, shown, false);
        for (; motion.isRunning(); now += 0.016)
            frame(shown);
        RadialPickerView previous = shown;
        for (int slice = 0; slice < shown.sliceCount(); ++slice) {
            RadialPickerView highlighted = shown;
            highlighted.highlightedIndex = slice;
            motion.retarget(previous, highlighted, false);
            now += 0.016;
            frame(highlighted);
            previous = highlighted;
        }
    }
    state.counters["slowestFrameMs"] = slowest;
    state.counters["residentMB"] = residentMB("VmRSS:");
    state.counters["peakResidentMB"] = residentMB("VmHWM:");
}
BENCHMARK(thousandSliceSession)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// A whole showing, frame by frame every 16 ms until the animation settles, with fresh caches
// warmed with the idle picker: the slowest frame is what a person could notice.
void showingFrameByFrame(benchmark::State &state) {
    const double scale = state.range(0) / 10.0;
    const RadialPickerView shown = twelveTargets(scale);
    RadialPickerView hidden = shown;
    hidden.revealed = false;
    QImage image = panelImage(PickerScene::of(shown));
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PickerPainter painter;
        painter.warmUp(PickerScene::of(RadialPickerView()), 1);
        double now = 0;
        PickerMotion motion([&now] { return now; });
        motion.retarget(hidden, hidden, true);
        motion.retarget(hidden, shown, false);
        state.ResumeTiming();
        for (; motion.isRunning(); now += 0.016) {
            QElapsedTimer frame;
            frame.start();
            image.fill(Qt::transparent);
            QPainter canvas(&image);
            painter.paint(canvas, PickerScene::of(shown, motion.state()),
                          QRectF(image.rect()).center(), 1);
            slowest = std::max(slowest, frame.nsecsElapsed() / 1e6);
        }
    }
    state.counters["slowestFrameMs"] = slowest;
}
BENCHMARK(showingFrameByFrame)->Arg(10)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
