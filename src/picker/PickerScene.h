#pragma once

#include "picker/CenterReadout.h"
#include "picker/PickerLayout.h"
#include "picker/Wedge.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

struct RadialPickerView;
struct PickerMotionState;

// Everything the picker drawing puts on screen, as plain geometry and colours around the picker
// centre (y grows down). The painter only turns this into pixels, so the look is tested here.
struct PickerScene {
    struct Disc {
        double radius = 0;
        double gradientStart = 0; // the radius where the fill's radial gradient starts
        QColor innerColor;        // at gradientStart
        QColor outerColor;        // at radius
        double glowRadius = 0;    // the cyan halo
        double shadowRadius = 0;  // the black drop shadow
        double shadowOffset = 0;  // downwards
        double rimWidth = 0;      // the accent-gradient rim, stroked inside the edge
        double rimOpacity = 0;
        bool operator==(const Disc &) const = default;
    };
    // A capsule standing on the border between two slices.
    struct Separator {
        double angle = 0; // clockwise from 12 o'clock
        double from = 0;  // distance of its inner end from the centre
        double to = 0;    // and of its outer end
        double width = 0;
        QColor color;
        bool operator==(const Separator &) const = default;
    };
    struct DashedRing {
        double radius = 0;
        double width = 0;
        double dash = 0;
        double gap = 0;
        QColor color;
        bool operator==(const DashedRing &) const = default;
    };
    struct Glow {
        int index = 0;
        Wedge body; // filled with a radial cyan gradient
        Wedge edge; // the bright edge with its own glow
        double opacity = 0;
        bool operator==(const Glow &) const = default;
    };
    struct Bubble {
        int index = 0;
        bool isCopy = false;
        QString targetID;       // empty for the copy bubble
        QString label;          // the short label, or "Copy Link"
        QString accessibleName; // the full name, or "Copy Link"
        std::optional<QString> numberLabel;
        QImage icon;      // targets only
        QPointF offset;   // of the bubble centre from the picker centre
        double size = 0;  // diameter
        double scale = 1; // growth: 1, 1.1 highlighted, 1.16 chosen
        double opacity = 1;
        double activeness = 0; // 0 inactive ... 1 highlighted or chosen (colours blend)
        bool isHighlighted = false;
        bool isChosen = false;
        double labelMaxWidth = 0;
        double labelMinimumScale = 1; // how far the label may shrink before it is truncated
        bool operator==(const Bubble &) const = default;
    };
    struct Center {
        CenterReadout readout;
        // The content being replaced, fading out while `readout`'s content fades in.
        std::optional<CenterReadout> previous;
        double contentOpacity = 1; // of `readout`'s content; `previous` has 1 − this
        double hoverAmount = 0;    // 0 resting border ... 1 hovered border
        bool operator==(const Center &) const = default;
    };

    PickerLayout layout;
    double panelSide = 0;    // 2 × discRadius + 60 × scale
    double stackScale = 1;   // 0.9 hidden ... 1 shown
    double stackOpacity = 1; // 0 hidden ... 1 shown
    Disc disc;
    QList<Separator> separators;
    DashedRing ring;
    QList<Glow> glows;
    QList<Bubble> bubbles; // targets in order, then the copy bubble
    Center center;

    // The scene of a view at rest (every animation finished).
    static PickerScene of(const RadialPickerView &view);
    // The scene of a view part-way through its animations.
    static PickerScene of(const RadialPickerView &view, const PickerMotionState &motion);

    bool operator==(const PickerScene &) const = default;
};
