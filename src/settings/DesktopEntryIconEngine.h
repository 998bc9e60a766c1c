#pragma once

#include "model/ThemeIconFiles.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QString>
#include <memory>

// The icon a desktop entry names, else the generic application icon, read the first time it is
// drawn at a size: a list of every installed application reads only the icons of the rows on
// screen. Read as any icon file is (desktopEntryIcon).
class DesktopEntryIconEngine : public QIconEngine {
public:
    DesktopEntryIconEngine(QString iconName, std::shared_ptr<const ThemeIconFiles> themeIcons);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    const QImage &imageAt(int side);

    QString iconName_;
    std::shared_ptr<const ThemeIconFiles> themeIcons_;
    QHash<int, QImage> images_;
};
