#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// The clipboard as the selection reader uses it: read, saved item by item and type by type, and
// put back. The real one is the X11 CLIPBOARD selection; tests use a double.
//
// Reading asks the program that holds the clipboard, which may take its time or never answer, so
// a read's `done` runs on the main thread, at once or later, and never keeps the event loop
// waiting.
class Pasteboard {
public:
    using Item = QMap<QString, QByteArray>; // type (MIME type) -> data

    virtual ~Pasteboard() = default;

    // `done` gets the items; none when the clipboard is empty or its owner did not answer.
    virtual void readItems(std::function<void(const QList<Item> &)> done) = 0;
    // Clears the clipboard, then writes the items in one write (none: it stays empty).
    virtual void writeItems(const QList<Item> &items) = 0;
    // `done` gets the plain text it holds, or none (also when its owner did not answer).
    virtual void readString(std::function<void(const std::optional<QString> &)> done) = 0;
    // Grows whenever the clipboard's contents change, whoever changes them.
    virtual int changeCount() const = 0;
};
