#pragma once

#include "model/BrowserTarget.h"
#include "model/CopyLinkControl.h"
#include "picker/RadialPickerView.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

// What the picker drawing shows, written only by the controller. The idle values are the
// defaults below.
struct PickerModel {
    QList<BrowserTarget> targets;        // the target slices
    QHash<QString, QImage> icons;        // by target identifier
    QString host;                        // the centre's text while nothing is highlighted
    std::optional<int> highlightedIndex; // may be the copy slice
    bool centerHovered = false;
    std::optional<int> chosenIndex; // the slice being opened, drawn enlarged while hiding
    bool revealed = false;          // drives the show and hide animations
    double pickerScale = 1.0;       // clamped
    CopyLinkControl copyLinkControl = CopyLinkControl::centerButton;
    double fitFactor = 1.0; // the drawing shrunk by this to fit on its screen

    // The drawing's values: slice numbers shown, and a null image for a target without icon.
    RadialPickerView view() const;

    bool operator==(const PickerModel &) const = default;
};
