#pragma once

#include "model/BrowserTarget.h"
#include "model/CopyLinkControl.h"
#include "picker/CenterReadout.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct PickerLayout;

// Everything the picker drawing shows, as plain values. The drawing keeps no state of its own
// beyond its animations, which follow changes of `revealed`, `highlightedIndex` and
// `chosenIndex` (and the centre's hover and name).
struct RadialPickerView {
    using IconFunction = std::function<QImage(const BrowserTarget &)>;

    QList<BrowserTarget> targets;        // the target slices, in slice order
    IconFunction icon;                   // the image of a target; a null image draws a placeholder
    QString host;                        // the centre's text while nothing is highlighted
    std::optional<int> highlightedIndex; // may be the copy slice's index
    bool centerHovered = false;
    std::optional<int> chosenIndex; // the slice being opened
    bool revealed = false;
    bool showsNumbers = true;
    double pickerScale = 1.0;
    CopyLinkControl copyLinkControl = CopyLinkControl::centerButton;
    // The whole drawing shrunk by this factor (1: its own size), so that a picker of very many
    // slices still fits on its screen.
    double fitFactor = 1.0;

    // Targets plus the copy slice when the copy control is a wheel slice.
    int sliceCount() const;
    bool hasCopySlice() const { return copyLinkControl == CopyLinkControl::wheelSlice; }
    // The layout of this drawing: sliceCount() slices at pickerScale, reduced by fitFactor.
    PickerLayout layout() const;
    // The name the centre shows for the highlight: "Copy Link" for the copy slice, a target's
    // full name for a target slice, none otherwise.
    std::optional<QString> highlightedName() const;
    // The centre circle of this drawing.
    CenterReadout centerReadout() const;

    // The text of the number badge of a slice: "1"..."9", "0" for the tenth, none after that.
    static std::optional<QString> numberLabel(int index);

    // Everything but the icon function (functions have no equality).
    bool sameValues(const RadialPickerView &other) const;
};
