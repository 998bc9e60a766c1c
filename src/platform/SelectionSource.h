#pragma once

#include <QString>
#include <optional>

// The text selected in the frontmost application: on X11 the PRIMARY selection.
class SelectionSource {
public:
    virtual ~SelectionSource() = default;

    virtual std::optional<QString> selectedText() = 0;
};
