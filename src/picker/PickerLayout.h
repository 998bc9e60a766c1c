#pragma once

#include <QChar>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// The picker's geometry: every length follows from the slice count and the user's scale. A plain
// value: the same count and scale always give the same layout, so every user builds its own.
// Angles are radians from 12 o'clock, growing clockwise on screen; offsets have y growing down.
struct PickerLayout {
    // What a point over the picker touches.
    struct Zone {
        enum class Kind { slice, center, outside };
        Kind kind = Kind::outside;
        int index = 0; // the slice, for Kind::slice only

        static Zone slice(int index) { return {Kind::slice, index}; }
        static Zone center() { return {Kind::center, 0}; }
        static Zone outside() { return {Kind::outside, 0}; }

        bool operator==(const Zone &) const = default;
    };

    enum class ArrowDirection { up, right, down, left };

    static constexpr double minimumScale = 0.6;
    static constexpr double maximumScale = 1.6;

    int count = 0;
    double scale = 1.0;    // the clamped user scale, times the reduction of a reduced layout
    double itemSize = 0;   // diameter of one slice bubble
    double ringRadius = 0; // radius of the circle through the bubble centres
    double centerSize = 0; // diameter of the centre circle
    double discRadius = 0; // outer radius of the disc

    // A negative count counts as 0; a scale is clamped to 0.6...1.6, a non-finite one is 1.0.
    explicit PickerLayout(int count = 0, double scale = 1.0);

    static double clampedScale(double scale);

    // The side of the square panel that holds the disc with a clear margin of 30 × scale.
    double panelSide() const { return 2 * discRadius + 60 * scale; }
    // The same picker drawn smaller by `factor` (above 0, at most 1): every length and the scale
    // shrink by it. A picker too large for its screen is shown reduced.
    PickerLayout reduced(double factor) const;
    // How far this picker must shrink for its panel to fit in an area of this size: at most 1
    // (a picker that fits keeps its size); 1 for an empty area.
    double fitFactor(QSizeF area) const;

    // The slice whose sector holds the angle (any number of turns, negative allowed); none with
    // no slices or a non-finite angle. A border belongs to the later slice clockwise.
    std::optional<int> sliceIndexForAngle(double angle) const;
    std::optional<int> sliceIndexToward(ArrowDirection direction) const;
    // ASCII '1'...'9' are slices 0...8 and '0' is slice 9, when that slice exists.
    std::optional<int> sliceIndexForDigit(QChar character) const;

    // The middle angle of slice `index` (0 with no slices).
    double sliceAngle(int index) const;
    // The hit test for an offset from the picker centre.
    Zone zoneAt(QPointF offset) const;

    // Keeps a point at least `margin` inside each edge of `area`; on an axis where the area is
    // narrower than 2 × margin, the point goes to the area's middle.
    static QPointF clampedCenter(QPointF point, double margin, const QRectF &area);

    // Distance and angle (from 12 o'clock, clockwise) of an offset with y growing down.
    static double distance(QPointF offset);
    static double angle(QPointF offset);

    bool operator==(const PickerLayout &) const = default;
};
