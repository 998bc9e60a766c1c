#include "model/RoutingRule.h"

#include "model/HostSpelling.h"
#include "model/WebHost.h"

#include <QVarLengthArray>
#include <algorithm>

namespace {

QStringView withoutTrailingDots(QStringView text) {
    while (!text.isEmpty() && text.back() == u'.') {
        text.chop(1);
    }
    return text;
}

bool sameText(QStringView left, QStringView right) {
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin());
}

// Trimming without a library call for the usual text that has no blank at either end.
QStringView trimmed(QStringView text) {
    const auto isPlain = [](QChar character) {
        return character.unicode() > u' ' && character.unicode() < 0x7f;
    };
    if (!text.isEmpty() && isPlain(text.front()) && isPlain(text.back())) {
        return text;
    }
    return text.trimmed();
}

// Plain loops: these run for every rule on every link, and they beat the general searches.
qsizetype firstIndexOf(QStringView text, char16_t character, qsizetype from = 0) {
    for (qsizetype index = from; index < text.size(); ++index) {
        if (text[index].unicode() == character) {
            return index;
        }
    }
    return -1;
}

qsizetype lastIndexOf(QStringView text, char16_t character) {
    for (qsizetype index = text.size() - 1; index >= 0; --index) {
        if (text[index].unicode() == character) {
            return index;
        }
    }
    return -1;
}

// Numerals of any script, including those outside the Basic Multilingual Plane (such as the
// mathematical digits), which arrive as surrogate pairs.
bool isPortNumber(QStringView text) {
    for (qsizetype index = 0; index < text.size(); ++index) {
        char32_t code = text[index].unicode();
        if (QChar::isHighSurrogate(code) && index + 1 < text.size() &&
            text[index + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[index], text[index + 1]);
            ++index;
        }
        if (!QChar::isNumber(code)) {
            return false;
        }
    }
    return true;
}

bool isLowerHostCharacter(char16_t code) {
    return (code >= u'a' && code <= u'z') || (code >= u'0' && code <= u'9') || code == u'.' ||
           code == u'-';
}

// A host whose last label is a number, which browsers read as an IPv4 address in any of its
// forms. Tested before the exact reading, as most hosts end in a letter.
bool mayBeAnAddress(QStringView host) {
    const QStringView last = host.sliced(host.lastIndexOf(u'.') + 1);
    return !last.isEmpty() &&
           ((last.back() >= u'0' && last.back() <= u'9') || last.startsWith(u"0x"));
}

// The common pattern, a host typed in lower case with or without a leading "*.", needs no
// normalising at all: it is matched as a plain host.
std::optional<QStringView> plainLowerHost(QStringView pattern) {
    const bool leadingWildcard = pattern.size() >= 2 && pattern[0] == u'*' && pattern[1] == u'.';
    const QStringView host = leadingWildcard ? pattern.sliced(2) : pattern;
    if (!std::all_of(host.begin(), host.end(),
                     [](QChar character) { return isLowerHostCharacter(character.unicode()); })) {
        return std::nullopt;
    }
    const QStringView withoutDots = withoutTrailingDots(host);
    if (leadingWildcard && withoutDots.isEmpty()) {
        return std::nullopt; // "*." stands for "*", which takes every host
    }
    if (mayBeAnAddress(withoutDots)) {
        return std::nullopt; // "127.1" stands for 127.0.0.1
    }
    return withoutDots;
}

bool matchesPlainHost(QStringView host, QStringView pattern) {
    if (host.isEmpty() || pattern.isEmpty()) {
        return false;
    }
    if (host.size() == pattern.size()) {
        return sameText(host, pattern);
    }
    return host.size() > pattern.size() && host[host.size() - pattern.size() - 1] == u'.' &&
           sameText(host.last(pattern.size()), pattern);
}

// The part of a trimmed pattern that names its host: after the scheme's "://", before any path,
// query or fragment, after the user's "@", without a port and trailing dots. None of these
// characters has a case, so this works on the text as typed. One scan does it for a plain host.
// `alreadyLower` tells whether the scanned text held only ASCII without capitals.
// `schemeSeen` is set once the first "://" has been cut off: a later one is part of the path.
QStringView hostSlice(QStringView text, bool &alreadyLower, bool schemeSeen = false) {
    char16_t seen = 0;
    bool capitals = false;
    qsizetype start = 0;
    qsizetype end = text.size();
    qsizetype lastAt = -1;
    qsizetype lastColon = -1;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t code = text[index].unicode();
        seen |= code;
        capitals |= char16_t(code - u'A') < 26;
        if (code == u'/' || code == u'?' || code == u'#') {
            end = index;
            break;
        }
        if (code == u'@') {
            lastAt = index;
        } else if (code == u':') {
            if (!schemeSeen && index + 2 < text.size() && text[index + 1] == u'/' &&
                text[index + 2] == u'/') {
                schemeSeen = true;
                start = index + 3;
                index += 2;
                lastAt = lastColon = -1;
            } else {
                lastColon = index;
            }
        }
    }
    // A "://" after the host's end still strips everything before it.
    if (!schemeSeen && end < text.size()) {
        const qsizetype scheme = text.mid(end).indexOf(u"://");
        if (scheme >= 0) {
            return hostSlice(text.mid(end + scheme + 3), alreadyLower, true);
        }
    }
    if (lastAt >= 0) {
        start = lastAt + 1;
    }
    alreadyLower = seen < 0x80 && !capitals;
    // An IPv6 address without brackets has no port: "::1" is not the host ":" with port 1.
    if (lastColon >= start && WebHost::address(text.sliced(start, end - start))) {
        return text.sliced(start, end - start);
    }
    if (lastColon >= start && isPortNumber(text.sliced(lastColon + 1, end - lastColon - 1))) {
        end = lastColon;
    }
    return withoutTrailingDots(text.sliced(start, end - start));
}

// An IP address in any form browsers read: "[::1]" for "::1" or "[0:0::1]:8080", "127.0.0.1" for
// "127.1". Cheap tests first, since this runs for every rule on every link.
std::optional<QString> addressIn(QStringView host) {
    if (host.isEmpty() || !(host.front() == u'[' || host.contains(u':') || mayBeAnAddress(host)))
        return std::nullopt;
    // The port after an IPv6 address in brackets.
    if (host.front() == u'[')
        host = host.first(host.indexOf(u']') + 1);
    return WebHost::address(host);
}

// Rules are matched for every link, so a pattern typed in lower case is used as it is and other
// ASCII patterns are lower-cased into a buffer on the stack; the rest are spelled as browsers
// spell hosts (see HostSpelling).
class LoweredHost {
public:
    explicit LoweredHost(const QString &pattern) {
        bool alreadyLower = false;
        const QStringView host = hostSlice(trimmed(pattern), alreadyLower);
        if (std::optional<QString> address = addressIn(host)) {
            m_mapped = *address;
            m_text = m_mapped;
            return;
        }
        if (alreadyLower) {
            m_text = host;
            return;
        }
        m_buffer.resize(host.size());
        const char16_t *source = host.utf16();
        char16_t *target = m_buffer.data();
        char16_t seen = 0;
        for (qsizetype index = 0; index < host.size(); ++index) {
            const char16_t code = source[index];
            seen |= code;
            target[index] = char16_t(code - u'A') < 26 ? char16_t(code + (u'a' - u'A')) : code;
        }
        if (seen < 0x80) {
            m_text = QStringView(m_buffer.constData(), m_buffer.size());
        } else {
            m_mapped = HostSpelling::asciiCompatible(host);
            m_text = withoutTrailingDots(m_mapped);
        }
    }

    QStringView text() const { return m_text; }

private:
    QVarLengthArray<char16_t, 128> m_buffer;
    QString m_mapped;
    QStringView m_text;
};

// Whether `host` is covered from its first to its last character by `pattern`, where each "*"
// stands for any run of characters. Every piece between two stars is found at its leftmost place
// after the previous one; that greedy choice is always safe with "*" as the only wildcard, and it
// keeps the match linear instead of backtracking.
bool wildcardMatches(QStringView host, QStringView pattern) {
    const qsizetype firstStar = firstIndexOf(pattern, u'*');
    const qsizetype lastStar = lastIndexOf(pattern, u'*');
    const QStringView first = pattern.first(firstStar);
    const QStringView last = pattern.mid(lastStar + 1);
    if (host.size() < first.size() + last.size() || !sameText(host.first(first.size()), first) ||
        !sameText(host.last(last.size()), last)) {
        return false;
    }
    qsizetype position = first.size();
    const qsizetype end = host.size() - last.size();
    qsizetype pieceStart = firstStar + 1;
    while (pieceStart <= lastStar) {
        const qsizetype pieceEnd = firstIndexOf(pattern, u'*', pieceStart);
        const QStringView piece = pattern.mid(pieceStart, pieceEnd - pieceStart);
        if (!piece.isEmpty()) {
            const qsizetype found = host.first(end).indexOf(piece, position);
            if (found < 0) {
                return false;
            }
            position = found + piece.size();
        }
        pieceStart = pieceEnd + 1;
    }
    return true;
}

bool matchesNormalized(QStringView host, QStringView pattern) {
    if (host.isEmpty() || pattern.isEmpty()) {
        return false;
    }
    if (pattern.size() == 1 && pattern[0] == u'*') {
        return true;
    }
    // "*.a.test" takes a.test itself as well as its sub-domains.
    const qsizetype star = firstIndexOf(pattern, u'*');
    if (star == 0 && pattern.size() >= 2 && pattern[1] == u'.' &&
        firstIndexOf(pattern, u'*', 1) < 0) {
        pattern = pattern.mid(2);
    } else if (star >= 0) {
        return wildcardMatches(host, pattern);
    }
    return matchesPlainHost(host, pattern);
}

} // namespace

QString RoutingRule::normalizedHost(const QString &host) {
    const QString trimmedHost = host.trimmed();
    if (std::optional<QString> address = addressIn(trimmedHost))
        return *address;
    const QString spelled = HostSpelling::isAscii(trimmedHost)
                                ? trimmedHost.toLower()
                                : HostSpelling::asciiCompatible(trimmedHost);
    return withoutTrailingDots(spelled).toString();
}

QString RoutingRule::normalizedPattern(const QString &pattern) {
    return LoweredHost(pattern).text().toString();
}

bool RoutingRule::matches(const QString &host, const QString &pattern) {
    return matchesNormalizedHost(normalizedHost(host), pattern);
}

bool RoutingRule::matchesNormalizedHost(QStringView normalizedHost, const QString &pattern) {
    if (const auto plain = plainLowerHost(trimmed(pattern))) {
        return matchesPlainHost(normalizedHost, *plain);
    }
    const LoweredHost lowered(pattern);
    const QStringView patternHost = lowered.text();
    if (matchesNormalized(normalizedHost, patternHost))
        return true;
    // A wildcard may be written against either spelling of a host beyond ASCII: "xn--*.test" and
    // "b*.test" both take bücher.test.
    const bool unicodeOnEitherSide =
        !HostSpelling::isAscii(patternHost) || normalizedHost.contains(QLatin1String("xn--"));
    return unicodeOnEitherSide && firstIndexOf(patternHost, u'*') >= 0 &&
           matchesNormalized(HostSpelling::readable(normalizedHost),
                             HostSpelling::readable(patternHost));
}
