#include "platform/IniSettingsText.h"

#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QStringList>

namespace {

bool isAsciiLetterOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

QByteArray hexDigits(uint code, int width) {
    return QByteArray::number(code, 16).toUpper().rightJustified(width, '0');
}

// Letters, digits and "_-." as they are, a slash as a backslash, anything else as "%" and its
// code in two hex digits, or "%U" and four above U+00FF.
QByteArray escapedKey(const QString &key) {
    QByteArray escaped;
    for (const QChar c : key) {
        const char16_t code = c.unicode();
        if (code == u'/')
            escaped += '\\';
        else if (isAsciiLetterOrDigit(code) || code == u'_' || code == u'-' || code == u'.')
            escaped += char(code);
        else if (code <= 0xFF)
            escaped += '%' + hexDigits(code, 2);
        else
            escaped += "%U" + hexDigits(code, 4);
    }
    return escaped;
}

// A value as QSettings spells it before escaping. Text, numbers and switches are plain text;
// other kinds are marked with "@", and those that carry bytes hold one byte per character.
struct ValueText {
    QString text;
    bool holdsBytes = false;
};

QString streamed(const QVariant &value, QDataStream::Version version) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(version);
    stream << value;
    return QString::fromLatin1(bytes);
}

ValueText valueText(const QVariant &value) {
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return {QStringLiteral("@Invalid()")};
    case QMetaType::QByteArray:
        return {QStringLiteral("@ByteArray(%1)").arg(QString::fromLatin1(value.toByteArray())),
                true};
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: {
        // A leading "@" is doubled, so that the text is not taken for a marked value.
        const QString text = value.toString();
        return {text.startsWith(u'@') ? u'@' + text : text};
    }
    case QMetaType::QDateTime:
        return {QStringLiteral("@DateTime(%1)").arg(streamed(value, QDataStream::Qt_5_6)), true};
    default:
        return {QStringLiteral("@Variant(%1)").arg(streamed(value, QDataStream::Qt_4_0)), true};
    }
}

char namedEscape(char16_t c) {
    switch (c) {
    case u'\a':
        return 'a';
    case u'\b':
        return 'b';
    case u'\f':
        return 'f';
    case u'\n':
        return 'n';
    case u'\r':
        return 'r';
    case u'\t':
        return 't';
    case u'\v':
        return 'v';
    case u'"':
        return '"';
    case u'\\':
        return '\\';
    default:
        return 0;
    }
}

bool isLoneSurrogate(const QString &text, qsizetype i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 == text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

// The value on one line: quotes, backslashes and control characters as backslash escapes, other
// characters as UTF-8. In a value that holds bytes a byte above ASCII is a hex escape, as the
// reader takes raw bytes as UTF-8; so is half a surrogate pair, which UTF-8 cannot carry. A hex
// escape takes every hex digit after it, so a digit right after one is escaped too.
QByteArray escapedValue(const ValueText &value) {
    const QString &text = value.text;
    QByteArray escaped;
    bool afterHexEscape = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const char name = namedEscape(c);
        const bool hex = !name && (c < 0x20 || (value.holdsBytes && c >= 0x7F) ||
                                   (afterHexEscape && isHexDigit(c)) || isLoneSurrogate(text, i));
        if (name)
            escaped += QByteArray("\\") + name;
        else if (hex)
            escaped += "\\x" + QByteArray::number(c, 16);
        else if (text.at(i).isHighSurrogate())
            escaped += QStringView(text).sliced(i++, 2).toUtf8();
        else
            escaped += QStringView(text).sliced(i, 1).toUtf8();
        afterHexEscape = hex;
    }
    // Quoted, a separator is part of the value and outer spaces are kept.
    if (text.contains(u';') || text.contains(u',') || text.contains(u'=') ||
        escaped.startsWith(' ') || escaped.endsWith(' '))
        return '"' + escaped + '"';
    return escaped;
}

// A list is its items, comma-separated; an empty one reads back as no value, as from QSettings.
// A list of one item reads back as that item.
QByteArray escapedList(const QVariantList &items) {
    if (items.isEmpty())
        return escapedValue(valueText(QVariant()));
    QByteArrayList escaped;
    for (const QVariant &item : items)
        escaped.append(escapedValue(valueText(item)));
    return escaped.join(", ");
}

QByteArray escapedEntry(const QVariant &value) {
    if (value.metaType().id() == QMetaType::QStringList ||
        (value.metaType().id() == QMetaType::QVariantList && value.toList().size() != 1))
        return escapedList(value.toList());
    return escapedValue(valueText(value));
}

// The keys without a group are in "[General]"; a group of that name is "[%General]".
QByteArray sectionHeader(const QString &group) {
    QByteArray name = escapedKey(group);
    if (group.isEmpty())
        name = "General";
    else if (name.compare("general", Qt::CaseInsensitive) == 0)
        name.prepend('%');
    return '[' + name + "]\n";
}

} // namespace

QByteArray iniSettingsText(const QVariantMap &values) {
    QMap<QString, QVariantMap> groups;
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        const qsizetype slash = entry.key().indexOf(u'/');
        if (slash < 0)
            groups[QString()].insert(entry.key(), entry.value());
        else
            groups[entry.key().left(slash)].insert(entry.key().mid(slash + 1), entry.value());
    }
    QByteArray text;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        if (!text.isEmpty())
            text += '\n';
        text += sectionHeader(group.key());
        for (auto entry = group->cbegin(); entry != group->cend(); ++entry)
            text += escapedKey(entry.key()) + '=' + escapedEntry(entry.value()) + '\n';
    }
    return text;
}
