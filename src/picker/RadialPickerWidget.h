#pragma once

#include "picker/RadialPickerView.h"

#include <QWidget>
#include <memory>

class PickerMotion;
class QTimer;
class PickerPainter;
struct PickerScene;

// Draws a RadialPickerView centred in the widget and animates the changes between the values it
// is given: the reveal and hide of the whole picker, the highlight glow, the enlarged bubbles and
// the centre's cross-fade. The picker is drawn in a square of side 2 × discRadius + 60 × scale
// (the panel's size); a larger widget leaves the rest transparent.
class RadialPickerWidget : public QWidget {
    Q_OBJECT
public:
    explicit RadialPickerWidget(QWidget *parent = nullptr);
    ~RadialPickerWidget() override;

    // Starts the animations that the changed values call for and repaints.
    void setView(RadialPickerView view);
    const RadialPickerView &view() const { return current; }

    // Jumps every running animation to its end.
    void settleAnimations();
    bool isAnimating() const;
    // Builds the caches (glows, shadows, fonts, symbols) for the current values, so the first
    // frame of a showing costs no more than any other.
    void warmUp();

    // Draws the picker enlarged or reduced by this factor about the widget's middle (1 by default).
    void setContentScale(double factor);
    double contentScale() const { return zoom; }

    // The scene as it would be drawn now.
    PickerScene scene() const;
    // The disc's radius on screen now (the hide animation shrinks it); the panel's mask follows.
    double visibleDiscRadius() const;

Q_SIGNALS:
    // Emitted after each animation step and after setView, once the new frame is scheduled.
    void frameAdvanced();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();
    void startFrames();

    RadialPickerView current;
    std::unique_ptr<PickerMotion> motion;
    std::unique_ptr<PickerPainter> painter;
    QTimer *frameTimer = nullptr;
    double zoom = 1;
};
