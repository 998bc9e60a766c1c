#include "platform/linux/QtScreenGeometry.h"

#include "platform/linux/XWaylandPointerShield.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

ScreenArea areaOf(const QScreen &screen) {
    return {QRectF(screen.geometry()), QRectF(screen.availableGeometry())};
}

} // namespace

QPointF QtScreenGeometry::pointerPosition() const {
    if (shield_)
        return shield_->pointerPosition();
    return QCursor::pos();
}

QList<ScreenArea> QtScreenGeometry::screens() const {
    QList<ScreenArea> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(areaOf(*screen));
    return areas;
}

std::optional<ScreenArea> QtScreenGeometry::primaryScreen() const {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return areaOf(*screen);
    return std::nullopt;
}
