#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The clipboard as the selection reader uses it: read, saved item by item and type by type, and
// put back. The real one is the X11 CLIPBOARD selection; tests use a double.
class Pasteboard {
public:
    using Item = QMap<QString, QByteArray>; // type (MIME type) -> data

    virtual ~Pasteboard() = default;

    virtual QList<Item> items() const = 0;
    // Clears the clipboard, then writes the items in one write (none: it stays empty).
    virtual void writeItems(const QList<Item> &items) = 0;
    // The plain text it holds, or none.
    virtual std::optional<QString> string() const = 0;
    // Grows whenever the clipboard's contents change, whoever changes them.
    virtual int changeCount() const = 0;
};
