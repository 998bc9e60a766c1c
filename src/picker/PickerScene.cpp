#include "picker/PickerScene.h"

#include "picker/PickerMotion.h"
#include "picker/PickerText.h"
#include "picker/RadialPickerView.h"
#include "theme/CorvelPalette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using CorvelPalette::withOpacity;

constexpr double twoPi = 2 * std::numbers::pi;

double valueAt(const QList<double> &values, int index, double fallback) {
    return index < values.size() ? values[index] : fallback;
}

double unitClamped(double value) {
    return std::clamp(value, 0.0, 1.0);
}

PickerScene::Disc discOf(const PickerLayout &layout) {
    const double s = layout.scale;
    PickerScene::Disc disc;
    disc.radius = layout.discRadius;
    disc.gradientStart = layout.centerSize / 2;
    disc.innerColor = withOpacity(CorvelPalette::panel(), 0.94);
    disc.outerColor = withOpacity(CorvelPalette::ink(), 0.96);
    disc.glowRadius = 18 * s;
    disc.shadowRadius = 16 * s;
    disc.shadowOffset = 8 * s;
    disc.rimWidth = 1.5 * s;
    disc.rimOpacity = 0.75;
    return disc;
}

// Thin lines stay at least one point wide at the picker's own size. A picker reduced to fit its
// screen is that picture made smaller, thin lines included: a thousand separators of a whole
// pixel would flood its middle.
double thinLineWidth(const RadialPickerView &view) {
    return std::max(PickerLayout::clampedScale(view.pickerScale), 1.0) * view.fitFactor;
}

// One per border between neighbouring slices; a single slice has no border.
QList<PickerScene::Separator> separatorsOf(const PickerLayout &layout, double lineWidth) {
    QList<PickerScene::Separator> result;
    const int n = layout.count;
    if (n < 2)
        return result;
    const double s = layout.scale;
    const double length = layout.discRadius - layout.centerSize / 2 - 14 * s;
    const double middle = (layout.centerSize / 2 + layout.discRadius - 2 * s) / 2;
    for (int i = 0; i < n; ++i) {
        result.append({std::numbers::pi / n + i * twoPi / n, middle - length / 2,
                       middle + length / 2, lineWidth, withOpacity(CorvelPalette::cyan(), 0.07)});
    }
    return result;
}

PickerScene::DashedRing ringOf(const PickerLayout &layout, double lineWidth) {
    const double s = layout.scale;
    return {layout.ringRadius, lineWidth, 2 * s, 5 * s, withOpacity(CorvelPalette::cyan(), 0.08)};
}

PickerScene::Glow glowOf(const PickerLayout &layout, int index, double opacity) {
    const int n = layout.count;
    const double s = layout.scale;
    const double middle = n <= 0 ? 0 : index * twoPi / n;
    const double span = n < 2 ? twoPi : twoPi / n;
    return {index,
            {middle, span, layout.centerSize / 2, layout.discRadius - s},
            {middle, 0.7 * span, layout.discRadius - 4 * s, layout.discRadius - s},
            opacity};
}

PickerScene::Bubble bubbleOf(const RadialPickerView &view, const PickerLayout &layout, int index,
                             const PickerMotionState &motion) {
    const double s = layout.scale;
    const double reveal = valueAt(motion.bubbleReveal, index, view.revealed ? 1 : 0);
    const double angle = layout.sliceAngle(index);
    const double radius = layout.ringRadius * (0.55 + 0.45 * reveal);

    PickerScene::Bubble bubble;
    bubble.index = index;
    bubble.isCopy = index >= view.targets.size();
    if (bubble.isCopy) {
        bubble.label = bubble.accessibleName = QStringLiteral("Copy Link");
        bubble.labelMinimumScale = 0.75;
    } else {
        const BrowserTarget &target = view.targets[index];
        bubble.targetID = target.id;
        // Cut before anything lays it out or keys a cached image by it.
        bubble.label = elidedToShownLength(target.label(), Qt::ElideRight);
        bubble.accessibleName = target.name;
        bubble.labelMinimumScale = 0.85;
        if (view.icon)
            bubble.icon = view.icon(target);
    }
    if (view.showsNumbers)
        bubble.numberLabel = RadialPickerView::numberLabel(index);
    bubble.offset = QPointF(std::sin(angle), -std::cos(angle)) * radius;
    bubble.size = layout.itemSize;
    bubble.isHighlighted = view.highlightedIndex == index;
    bubble.isChosen = view.chosenIndex == index;
    bubble.scale = valueAt(motion.bubbleScale, index, 1);
    bubble.activeness = unitClamped(valueAt(motion.activeness, index, 0));
    bubble.opacity = unitClamped(reveal);
    bubble.labelMaxWidth = layout.itemSize + 16 * s;
    return bubble;
}

} // namespace

PickerScene PickerScene::of(const RadialPickerView &view) {
    return of(view, PickerMotionState::settled(view));
}

PickerScene PickerScene::of(const RadialPickerView &view, const PickerMotionState &motion) {
    PickerScene scene;
    scene.layout = view.layout();
    const PickerLayout &layout = scene.layout;
    scene.panelSide = 2 * layout.discRadius + 60 * layout.scale;
    scene.stackScale = 0.9 + 0.1 * motion.reveal;
    scene.stackOpacity = unitClamped(motion.reveal);
    scene.disc = discOf(layout);
    scene.separators = separatorsOf(layout, thinLineWidth(view));
    scene.ring = ringOf(layout, thinLineWidth(view));
    for (int i = 0; i < layout.count; ++i)
        scene.glows.append(glowOf(layout, i, unitClamped(valueAt(motion.glowOpacity, i, 0))));
    for (int i = 0; i < layout.count; ++i)
        scene.bubbles.append(bubbleOf(view, layout, i, motion));
    scene.center.readout = view.centerReadout();
    scene.center.previous = motion.fadingCenter;
    scene.center.contentOpacity = motion.fadingCenter ? unitClamped(motion.centerFade) : 1;
    scene.center.hoverAmount = unitClamped(motion.centerHover);
    return scene;
}
