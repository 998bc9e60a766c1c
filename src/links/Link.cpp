#include "links/Link.h"

#include "model/WebHost.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

bool isSchemeCharacter(QChar character, bool first) {
    const char16_t code = character.unicode();
    const bool letter = (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z');
    if (first) {
        return letter;
    }
    return letter || (code >= u'0' && code <= u'9') || code == u'+' || code == u'-' || code == u'.';
}

// The length of "scheme" in "scheme:...", or -1 when the text does not begin with one.
qsizetype schemeLength(const QString &text) {
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        if (character == QLatin1Char(':')) {
            return index > 0 ? index : -1;
        }
        if (!isSchemeCharacter(character, index == 0)) {
            return -1;
        }
    }
    return -1;
}

qsizetype firstOf(QStringView text, QStringView characters) {
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (characters.contains(text.at(index))) {
            return index;
        }
    }
    return text.size();
}

bool hasSpecialAuthority(const QString &scheme) {
    static const QStringList special{QStringLiteral("http"), QStringLiteral("https"),
                                     QStringLiteral("file"), QStringLiteral("ws"),
                                     QStringLiteral("wss"),  QStringLiteral("ftp")};
    return special.contains(scheme);
}

// How many characters after the scheme's ":" come before the authority; -1 when there is none.
// A web link's authority needs no "//": browsers skip any run of slashes and backslashes after
// its scheme, so "https:a.test/x", "http:/a.test/x" and "https:///a.test/x" all visit a.test.
// File links and other schemes have an authority only after exactly "//".
qsizetype authoritySlashes(const QString &scheme, QStringView rest) {
    if (hasSpecialAuthority(scheme) && scheme != QLatin1String("file")) {
        qsizetype index = 0;
        while (index < rest.size() && (rest[index] == u'/' || rest[index] == u'\\'))
            ++index;
        return index;
    }
    return rest.startsWith(QLatin1String("//")) ? 2 : -1;
}

// The host inside an authority, without "user@" and ":port"; an IPv6 address keeps its brackets.
QStringView writtenHost(QStringView authority) {
    const qsizetype userEnd = authority.lastIndexOf(QLatin1Char('@'));
    QStringView hostAndPort = authority.mid(userEnd + 1);
    if (hostAndPort.startsWith(QLatin1Char('['))) {
        const qsizetype closing = hostAndPort.indexOf(QLatin1Char(']'));
        return closing < 0 ? hostAndPort : hostAndPort.first(closing + 1);
    }
    const qsizetype portStart = hostAndPort.lastIndexOf(QLatin1Char(':'));
    return portStart < 0 ? hostAndPort : hostAndPort.first(portStart);
}

// The same without the brackets of an IPv6 address.
QString hostOf(QStringView authority) {
    QStringView host = writtenHost(authority);
    if (host.startsWith(QLatin1Char('[')))
        host = host.endsWith(QLatin1Char(']')) ? host.sliced(1, host.size() - 2) : host.sliced(1);
    return host.toString();
}

} // namespace

std::optional<Link> Link::parse(const QString &text) {
    const qsizetype schemeEnd = schemeLength(text);
    if (schemeEnd < 0) {
        return std::nullopt;
    }
    Link link;
    link.text = text;
    link.scheme = text.first(schemeEnd).toLower();

    QStringView rest = QStringView(text).mid(schemeEnd + 1);
    const qsizetype slashes = authoritySlashes(link.scheme, rest);
    if (slashes >= 0) {
        // Browsers end the authority of a web or file link at a backslash too; the host that
        // rules see must be the host the browser visits ("https://a.test\@b.test" goes to a.test).
        const QStringView ends = hasSpecialAuthority(link.scheme) ? u"/?#\\" : u"/?#";
        const qsizetype authorityEnd = firstOf(rest.mid(slashes), ends) + slashes;
        link.authority = rest.mid(slashes, authorityEnd - slashes).toString();
        link.host = hostOf(link.authority);
        rest = rest.mid(authorityEnd);
    }
    const qsizetype fragmentStart = rest.indexOf(QLatin1Char('#'));
    if (fragmentStart >= 0) {
        link.fragment = rest.mid(fragmentStart + 1).toString();
        rest = rest.first(fragmentStart);
    }
    const qsizetype queryStart = rest.indexOf(QLatin1Char('?'));
    if (queryStart >= 0) {
        link.query = rest.mid(queryStart + 1).toString();
        rest = rest.first(queryStart);
    }
    link.path = rest.toString();
    return link;
}

Link Link::fromLocalFile(const QString &path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray encoded = QUrl::toPercentEncoding(absolute, "/");
    return *parse(QStringLiteral("file://") + QString::fromLatin1(encoded));
}

QString Link::decodedHost() const {
    if (!host.contains(QLatin1Char('%')))
        return host;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(host.toUtf8()));
}

bool Link::isSpecial() const {
    return hasSpecialAuthority(scheme);
}

QString Link::webHost() const {
    if (host.isEmpty() || !isSpecial())
        return decodedHost();
    const std::optional<QString> read = WebHost::read(writtenHost(authority));
    return read ? *read : decodedHost();
}

QString Link::localFile() const {
    if (!isFile() ||
        !(host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)) {
        return {};
    }
    return QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
}
