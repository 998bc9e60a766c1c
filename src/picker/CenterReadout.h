#pragma once

#include "model/CopyLinkControl.h"

#include <QString>
#include <optional>

// What pressing the picker's centre does.
enum class CenterActionMode { cancel, copy };

CenterActionMode centerActionMode(CopyLinkControl control);
QString symbolName(CenterActionMode mode); // "xmark", "doc.on.clipboard"
QString actionWord(CenterActionMode mode); // "CANCEL", "COPY"
QString helpText(CenterActionMode mode);   // "Cancel", "Copy Link"

// The centre circle: the host at rest, the highlighted slice's name, or the action while hovered.
struct CenterReadout {
    enum class State { hovered, highlightedName, host };

    double size = 84; // diameter
    double scale = 1;
    QString host;
    std::optional<QString> highlightedName;
    bool centerHovered = false;
    CenterActionMode mode = CenterActionMode::cancel;

    State state() const;
    // Tells one content from another: a change of identity cross-fades the content.
    QString contentIdentity() const;

    bool operator==(const CenterReadout &) const = default;
};
