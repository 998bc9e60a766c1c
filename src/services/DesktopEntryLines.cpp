#include "services/DesktopEntryLines.h"

namespace DesktopEntryLines {

namespace {

const QByteArray mainGroup = QByteArrayLiteral("[Desktop Entry]");

bool isGroupHeader(const QByteArray &line) {
    return line.trimmed().startsWith('[');
}

// The key of a "key=value" line; empty for comments, blank lines and group headers.
QByteArray keyOf(const QByteArray &line) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0 || line.trimmed().startsWith('#') || isGroupHeader(line))
        return {};
    return line.left(equals).trimmed();
}

// The file's lines without the line ends; a last line without one counts as a line.
QList<QByteArray> linesOf(const QByteArray &text) {
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Calls `visit` with each line and whether it stands in the "[Desktop Entry]" group.
template <typename Visit> void forEachLine(const QList<QByteArray> &lines, Visit visit) {
    bool inMainGroup = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isGroupHeader(lines[i]))
            inMainGroup = lines[i].trimmed() == mainGroup;
        visit(i, inMainGroup);
    }
}

} // namespace

QList<KeyValue> values(const QByteArray &text) {
    QList<KeyValue> found;
    const QList<QByteArray> lines = linesOf(text);
    forEachLine(lines, [&](qsizetype i, bool inMainGroup) {
        const QByteArray key = keyOf(lines[i]);
        if (inMainGroup && !key.isEmpty())
            found.append({key, lines[i].mid(lines[i].indexOf('=') + 1).trimmed()});
    });
    return found;
}

QByteArray withValues(const QByteArray &text, const QList<KeyValue> &values) {
    QList<QByteArray> lines = linesOf(text);
    QList<KeyValue> missing = values;
    qsizetype lastKeyLine = -1;
    forEachLine(lines, [&](qsizetype i, bool inMainGroup) {
        if (!inMainGroup)
            return;
        if (lines[i].trimmed() == mainGroup && lastKeyLine < 0)
            lastKeyLine = i;
        const QByteArray key = keyOf(lines[i]);
        if (key.isEmpty())
            return;
        lastKeyLine = i;
        for (const KeyValue &value : values) {
            if (value.first == key) {
                lines[i] = key + '=' + value.second;
                missing.removeIf([&key](const KeyValue &m) { return m.first == key; });
            }
        }
    });
    if (lastKeyLine < 0) {
        lines.prepend(mainGroup);
        lastKeyLine = 0;
    }
    for (const KeyValue &value : missing)
        lines.insert(++lastKeyLine, value.first + '=' + value.second);
    return lines.join('\n') + '\n';
}

bool hasLinesBesides(const QByteArray &text, const QList<QByteArray> &keys) {
    bool besides = false;
    const QList<QByteArray> lines = linesOf(text);
    forEachLine(lines, [&](qsizetype i, bool inMainGroup) {
        const QByteArray trimmed = lines[i].trimmed();
        const bool ours = trimmed.isEmpty() ||
                          (inMainGroup && (trimmed == mainGroup || keys.contains(keyOf(lines[i]))));
        besides = besides || !ours;
    });
    return besides;
}

} // namespace DesktopEntryLines
