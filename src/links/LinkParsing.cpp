#include "links/LinkParsing.h"

#include "links/LinkDetector.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isStrictURLCharacter(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return QStringView(u"-._~:/?#[]@!$&'()*+,;=").contains(QChar(c));
}

// What a strict URL reader accepts: RFC 3986 characters only, escapes complete, one fragment.
bool isStrictURLText(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'%') {
            if (i + 2 >= text.size() || !isHexDigit(text.at(i + 1).unicode()) ||
                !isHexDigit(text.at(i + 2).unicode()))
                return false;
        } else if (!isStrictURLCharacter(c)) {
            return false;
        }
    }
    return text.count(u'#') <= 1;
}

bool startsAnEscape(const QByteArray &bytes, qsizetype at) {
    return at + 2 < bytes.size() && isHexDigit(char16_t(bytes.at(at + 1))) &&
           isHexDigit(char16_t(bytes.at(at + 2)));
}

// Percent-encodes everything outside the characters a URL query may hold, keeping "#", "%", "[" and
// "]" so that escapes, a fragment and an IPv6 host pass unchanged. A "%" that starts no escape
// ("50%", "%zz") is encoded as "%25": browsers open such links, and a strict reading refuses them.
// (QByteArray::toPercentEncoding always encodes "%", which would turn "%20" into "%2520".)
QString encodedForURL(const QString &text) {
    static const QByteArray allowed =
        QByteArrayLiteral("!$&'()*+,-./:;=?@_~#%[]abcdefghijklmnopqrstuvwxyz"
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    static const char hexDigits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray encoded;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const char byte = bytes.at(at);
        if (allowed.contains(byte) && (byte != '%' || startsAnEscape(bytes, at))) {
            encoded.append(byte);
        } else {
            encoded.append('%');
            encoded.append(hexDigits[quint8(byte) >> 4]);
            encoded.append(hexDigits[quint8(byte) & 0xF]);
        }
    }
    return QString::fromLatin1(encoded);
}

bool isControlOrSpace(QChar c) {
    return c.unicode() <= u' ';
}

bool isTabOrNewline(QChar c) {
    return c == u'\t' || c == u'\n' || c == u'\r';
}

// The text a browser reads when given this one: trimmed (of controls too), without tabs and line
// breaks anywhere ("https://ev<TAB>il.test/" visits evil.test), and with the backslashes before
// the query of a web link read as slashes ("https://a.test\@b.test/" visits a.test). Handing the
// browser this text, not an escaped form of the original, keeps it on the host rules were
// matched against.
QString asBrowsersReadIt(const QString &text) {
    QString read = text.trimmed();
    while (!read.isEmpty() && isControlOrSpace(read.back()))
        read.chop(1);
    qsizetype start = 0;
    while (start < read.size() && isControlOrSpace(read.at(start)))
        ++start;
    read.remove(0, start);
    read.removeIf(isTabOrNewline);
    const std::optional<Link> link = Link::parse(read);
    if (!link || !link->isSpecial())
        return read;
    for (qsizetype at = 0; at < read.size() && read.at(at) != u'?' && read.at(at) != u'#'; ++at) {
        if (read.at(at) == u'\\')
            read[at] = u'/';
    }
    return read;
}

} // namespace

namespace LinkParsing {

std::optional<Link> strictURL(const QString &text) {
    if (!isStrictURLText(text))
        return std::nullopt;
    std::optional<Link> link = Link::parse(text);
    if (!link || link->scheme.isEmpty())
        return std::nullopt;
    return link;
}

const QSet<QString> &acceptedSchemes() {
    static const QSet<QString> schemes{QStringLiteral("http"), QStringLiteral("https"),
                                       QStringLiteral("file")};
    return schemes;
}

std::optional<Link> lenientURL(const QString &text) {
    const QString read = asBrowsersReadIt(text);
    if (read.isEmpty())
        return std::nullopt;
    if (std::optional<Link> link = strictURL(read))
        return link;
    return strictURL(encodedForURL(read));
}

std::optional<Link> firstWebLink(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The detector finds http and https links only, so its first match is the answer.
    if (const std::optional<LinkDetector::Match> match = LinkDetector::firstMatch(trimmed))
        return upgradeDetectedLink(match->link, match->matchedText);
    return std::nullopt;
}

Link upgradeDetectedLink(const Link &link, const QString &matchedText) {
    const QString written = matchedText.toLower();
    if (written.startsWith(QLatin1String("http://")) ||
        written.startsWith(QLatin1String("https://")))
        return link;
    if (link.scheme != QLatin1String("http"))
        return link;
    const qsizetype colon = link.text.indexOf(u':');
    const std::optional<Link> upgraded =
        Link::parse(QStringLiteral("https") + link.text.mid(colon));
    return upgraded ? *upgraded : link;
}

QString displayHost(const Link &link) {
    if (link.isFile()) {
        // The path, not localFile(): a file link to another machine still shows its file's name.
        const QString path =
            QDir::cleanPath(QString::fromUtf8(QByteArray::fromPercentEncoding(link.path.toUtf8())));
        // The root's last component is the root itself.
        return path == QLatin1String("/") ? path : QFileInfo(path).fileName();
    }
    QString shown = link.host.isEmpty() ? link.text : link.decodedHost();
    if (shown.startsWith(QLatin1String("www.")))
        shown.remove(0, 4);
    return shown;
}

} // namespace LinkParsing
