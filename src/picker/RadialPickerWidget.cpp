#include "picker/RadialPickerWidget.h"

#include "picker/PickerMotion.h"
#include "picker/PickerPainter.h"
#include "picker/PickerScene.h"

#include <QPainter>
#include <QTimer>

RadialPickerWidget::RadialPickerWidget(QWidget *parent)
    : QWidget(parent), motion(std::make_unique<PickerMotion>()),
      painter(std::make_unique<PickerPainter>()), frameTimer(new QTimer(this)) {
    frameTimer->setTimerType(Qt::PreciseTimer);
    frameTimer->setInterval(16);
    connect(frameTimer, &QTimer::timeout, this, &RadialPickerWidget::tick);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    motion->retarget(current, current, true);
}

RadialPickerWidget::~RadialPickerWidget() = default;

void RadialPickerWidget::setView(RadialPickerView view) {
    const RadialPickerView previous = std::exchange(current, std::move(view));
    motion->retarget(previous, current, false);
    update();
    startFrames();
    Q_EMIT frameAdvanced();
}

void RadialPickerWidget::settleAnimations() {
    motion->settle();
    frameTimer->stop();
    update();
    Q_EMIT frameAdvanced();
}

bool RadialPickerWidget::isAnimating() const {
    return motion->isRunning();
}

void RadialPickerWidget::warmUp() {
    painter->warmUp(scene(), devicePixelRatioF());
}

PickerScene RadialPickerWidget::scene() const {
    return PickerScene::of(current, motion->state());
}

double RadialPickerWidget::visibleDiscRadius() const {
    const PickerScene now = scene();
    return now.layout.discRadius * now.stackScale;
}

void RadialPickerWidget::paintEvent(QPaintEvent *) {
    QPainter canvas(this);
    // On its own see-through panel the old frame is wiped; inside another window (the settings'
    // preview) that window's background shows through instead.
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.fillRect(rect(), Qt::transparent);
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    canvas.translate(QRectF(rect()).center());
    canvas.scale(zoom, zoom);
    // Cached layers are made at the resolution they end up on screen.
    painter->paint(canvas, scene(), QPointF(), devicePixelRatioF() * zoom);
}

void RadialPickerWidget::setContentScale(double factor) {
    if (factor > 0 && factor != zoom) {
        zoom = factor;
        update();
    }
}

void RadialPickerWidget::startFrames() {
    if (motion->isRunning() && !frameTimer->isActive())
        frameTimer->start();
}

// One step per display frame while anything moves.
void RadialPickerWidget::tick() {
    if (!motion->isRunning())
        frameTimer->stop();
    update();
    Q_EMIT frameAdvanced();
}
