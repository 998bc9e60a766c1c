#include "model/RoutingRule.h"

#include <QStringList>
#include <algorithm>

namespace {

const QChar wildcard = QLatin1Char('*');

void removeTrailingDots(QString &text) {
    while (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
}

// Whether `host` is covered from its first to its last character by `pattern`, where each "*"
// stands for any run of characters. Every piece between two stars is found at its leftmost place
// after the previous one; that greedy choice is always safe with "*" as the only wildcard, and it
// keeps the match linear instead of backtracking.
bool wildcardMatches(QStringView host, QStringView pattern) {
    const QList<QStringView> pieces = pattern.split(wildcard);
    const QStringView first = pieces.first();
    const QStringView last = pieces.last();
    if (!host.startsWith(first)) {
        return false;
    }
    qsizetype position = first.size();
    for (qsizetype index = 1; index + 1 < pieces.size(); ++index) {
        const QStringView piece = pieces.at(index);
        if (piece.isEmpty()) {
            continue;
        }
        const qsizetype found = host.indexOf(piece, position);
        if (found < 0) {
            return false;
        }
        position = found + piece.size();
    }
    return host.size() - last.size() >= position && host.endsWith(last);
}

bool isPortNumber(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar character) { return character.isNumber(); });
}

} // namespace

QString RoutingRule::normalizedHost(const QString &host) {
    QString text = host.trimmed().toLower();
    removeTrailingDots(text);
    return text;
}

QString RoutingRule::normalizedPattern(const QString &pattern) {
    QString text = pattern.trimmed().toLower();
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    if (schemeEnd >= 0) {
        text = text.mid(schemeEnd + 3);
    }
    const auto hostEnd = std::find_if(text.cbegin(), text.cend(), [](QChar character) {
        return character == QLatin1Char('/') || character == QLatin1Char('?') ||
               character == QLatin1Char('#');
    });
    text.truncate(hostEnd - text.cbegin());
    const qsizetype userEnd = text.lastIndexOf(QLatin1Char('@'));
    if (userEnd >= 0) {
        text = text.mid(userEnd + 1);
    }
    const qsizetype portStart = text.lastIndexOf(QLatin1Char(':'));
    if (portStart >= 0 && isPortNumber(QStringView(text).mid(portStart + 1))) {
        text.truncate(portStart);
    }
    removeTrailingDots(text);
    return text;
}

bool RoutingRule::matches(const QString &host, const QString &pattern) {
    const QString normalizedHostText = normalizedHost(host);
    QString normalized = normalizedPattern(pattern);
    if (normalizedHostText.isEmpty() || normalized.isEmpty()) {
        return false;
    }
    if (normalized == wildcard) {
        return true;
    }
    // "*.a.test" takes a.test itself as well as its sub-domains.
    if (normalized.startsWith(QLatin1String("*.")) && !normalized.mid(2).contains(wildcard)) {
        normalized.remove(0, 2);
    } else if (normalized.contains(wildcard)) {
        return wildcardMatches(normalizedHostText, normalized);
    }
    return normalizedHostText == normalized ||
           normalizedHostText.endsWith(QLatin1Char('.') + normalized);
}
