#include "theme/CorvelHud.h"

#include "theme/CorvelHudPanel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

bool holds(const QRect &area, QPointF point) {
    return point.x() >= area.left() && point.x() < area.left() + area.width() &&
           point.y() >= area.top() && point.y() < area.top() + area.height();
}

QRectF areaFor(QPointF point, const QList<HudScreen> &screens,
               const std::optional<HudScreen> &mainScreen) {
    for (const HudScreen &screen : screens)
        if (holds(screen.visibleFrame, point))
            return screen.visibleFrame;
    for (const HudScreen &screen : screens)
        if (holds(screen.frame, point))
            return screen.visibleFrame;
    if (mainScreen)
        return mainScreen->visibleFrame;
    return {point.x() - 200, point.y() - 80, 400, 160};
}

QList<HudScreen> currentScreens() {
    QList<HudScreen> result;
    for (const QScreen *screen : QGuiApplication::screens())
        result.append({screen->geometry(), screen->availableGeometry()});
    return result;
}

std::optional<HudScreen> currentMainScreen() {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return HudScreen{screen->geometry(), screen->availableGeometry()};
    return std::nullopt;
}

} // namespace

QPoint hudOrigin(QPointF point, QSize size, const QList<HudScreen> &screens,
                 std::optional<HudScreen> mainScreen) {
    const QRectF area = areaFor(point, screens, mainScreen);
    constexpr double margin = 8;
    constexpr double offset = 18;
    double x = point.x() + offset;
    double y = point.y() + offset;
    // When the area is too small, the right edge and the top edge win.
    x = std::max(x, area.left() + margin);
    x = std::min(x, area.left() + area.width() - size.width() - margin);
    y = std::min(y, area.top() + area.height() - size.height() - margin);
    y = std::max(y, area.top() + margin);
    return {static_cast<int>(std::round(x)), static_cast<int>(std::round(y))};
}

CorvelHud::CorvelHud(QObject *parent, Scheduler scheduler)
    : QObject(parent), schedule(std::move(scheduler)) {
    if (!schedule) {
        schedule = [this](int milliseconds, std::function<void()> callback) {
            QTimer::singleShot(milliseconds, this, std::move(callback));
        };
    }
}

CorvelHud::~CorvelHud() = default;

void CorvelHud::setCompositorProbe(std::function<bool()> probe) {
    compositorProbe = std::move(probe);
}

QWidget *CorvelHud::panel() const {
    return hudPanel.get();
}

void CorvelHud::showHUD(const QString &title, const QString &symbol, std::optional<QPoint> at,
                        std::function<void()> newCompletion) {
    const quint64 show = ++shows;
    // A completion still waiting from an earlier message is dropped without running.
    completion = std::move(newCompletion);
    if (!hudPanel)
        hudPanel = std::make_unique<CorvelHudPanel>();

    const QPointF point = at ? QPointF(*at) : QPointF(QCursor::pos());
    hudPanel->setGeometry(
        QRect(hudOrigin(point, panelSize(), currentScreens(), currentMainScreen()), panelSize()));
    hudPanel->setMessage(title, symbol);
    hudPanel->setShapedToCapsule(!(compositorProbe && compositorProbe()));
    hudPanel->setWindowOpacity(1);
    hudPanel->show();
    hudPanel->raise();

    schedule(displayMilliseconds, [this, show] { hideIfCurrent(show); });
}

// Only the newest message's timer hides the panel; older ones find a newer generation.
void CorvelHud::hideIfCurrent(quint64 show) {
    if (show != shows || !hudPanel)
        return;
    hudPanel->hide();
    const std::function<void()> finished = std::exchange(completion, {});
    if (finished)
        finished();
}
