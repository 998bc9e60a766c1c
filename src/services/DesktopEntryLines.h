#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// A desktop entry file read and changed line by line, so that every line a person added to it
// (comments, blank lines, keys and groups of their own) stays exactly where it was.
namespace DesktopEntryLines {

using KeyValue = std::pair<QByteArray, QByteArray>;

// The keys and values of the "[Desktop Entry]" group, in file order.
QList<KeyValue> values(const QByteArray &text);

// `text` with each key of `values` set in the "[Desktop Entry]" group: the key's line takes the
// new value where it stands; a key that is not there yet is added after the group's last key.
QByteArray withValues(const QByteArray &text, const QList<KeyValue> &values);

// Whether `text` holds a line other than blank lines, the "[Desktop Entry]" header and those of
// the `keys` in that group.
bool hasLinesBesides(const QByteArray &text, const QList<QByteArray> &keys);

} // namespace DesktopEntryLines
