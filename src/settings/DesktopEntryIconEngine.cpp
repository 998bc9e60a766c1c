#include "settings/DesktopEntryIconEngine.h"

#include "model/DesktopEntryIcon.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <utility>

DesktopEntryIconEngine::DesktopEntryIconEngine(QString iconName,
                                               std::shared_ptr<const ThemeIconFiles> themeIcons)
    : iconName_(std::move(iconName)), themeIcons_(std::move(themeIcons)) {}

void DesktopEntryIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                                   QIcon::State state) {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    if (!drawn.isNull())
        painter->drawPixmap(rect, drawn);
}

QPixmap DesktopEntryIconEngine::pixmap(const QSize &size, QIcon::Mode, QIcon::State) {
    const QImage &image = imageAt(std::max(size.width(), size.height()));
    if (image.isNull())
        return {};
    return QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QIconEngine *DesktopEntryIconEngine::clone() const {
    auto *copy = new DesktopEntryIconEngine(iconName_, themeIcons_);
    copy->images_ = images_;
    return copy;
}

QString DesktopEntryIconEngine::key() const {
    return QStringLiteral("DesktopEntryIconEngine");
}

const QImage &DesktopEntryIconEngine::imageAt(int side) {
    const auto found = images_.constFind(side);
    if (found != images_.constEnd())
        return *found;
    QImage image;
    for (const QString &name : {iconName_, QStringLiteral("application-x-executable")}) {
        if (image = desktopEntryIcon(name, side, *themeIcons_); !image.isNull())
            break;
    }
    return *images_.insert(side, image);
}
