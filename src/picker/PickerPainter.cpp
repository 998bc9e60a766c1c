#include "picker/PickerPainter.h"

#include "picker/PickerScene.h"

#include <QPainter>

struct PickerPainter::Caches {};

PickerPainter::PickerPainter() : caches(std::make_unique<Caches>()) {}

PickerPainter::~PickerPainter() = default;

void PickerPainter::paint(QPainter &painter, const PickerScene &scene, QPointF center, double) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(scene.stackOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scene.disc.outerColor);
    painter.drawEllipse(center, scene.disc.radius, scene.disc.radius);
    painter.restore();
}

void PickerPainter::warmUp(const PickerScene &, double) {}
