#include "services/DesktopEntryQuoting.h"

namespace DesktopEntryQuoting {

namespace {

// Characters that make an Exec argument need quotes.
bool needsQuotes(const QString &argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return argument.isEmpty();
}

QString quoted(const QString &argument) {
    if (!needsQuotes(argument)) {
        QString plain = argument;
        return plain.replace(u'%', QStringLiteral("%%"));
    }
    QString text = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            text += u'\\';
        if (c == u'%')
            text += u'%';
        text += c;
    }
    return text + u'"';
}

QString asStringValue(const QString &text) {
    QString value;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            value += QLatin1String("\\\\");
            break;
        case '\n':
            value += QLatin1String("\\n");
            break;
        case '\t':
            value += QLatin1String("\\t");
            break;
        case '\r':
            value += QLatin1String("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

} // namespace

QString execArgument(const QString &argument) {
    return asStringValue(quoted(argument));
}

} // namespace DesktopEntryQuoting
