#pragma once

#include <QString>
#include <optional>

// The text selected in the frontmost application: on X11 the PRIMARY selection.
class SelectionSource {
public:
    // Which the user set last, selecting text (the selection) or copying (the clipboard); unknown
    // while neither has changed since Vorlotap started.
    enum class Latest { selection, clipboard, unknown };

    virtual ~SelectionSource() = default;

    virtual std::optional<QString> selectedText() = 0;
    virtual Latest latest() const = 0;
};
