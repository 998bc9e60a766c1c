#pragma once

#include <QString>
#include <functional>
#include <optional>

// The text selected in the frontmost application: on X11 the PRIMARY selection.
class SelectionSource {
public:
    // Which the user set last, selecting text (the selection) or copying (the clipboard); unknown
    // while neither has changed since Vorlotap started.
    enum class Latest { selection, clipboard, unknown };

    virtual ~SelectionSource() = default;

    // `done` gets the selected text, or none when nothing is selected or the program holding the
    // selection did not answer. It runs on the main thread, at once or later; the read never
    // keeps the event loop waiting.
    virtual void readSelectedText(std::function<void(const std::optional<QString> &)> done) = 0;
    virtual Latest latest() const = 0;
};
