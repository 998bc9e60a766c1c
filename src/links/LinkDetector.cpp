#include "links/LinkDetector.h"

#include <QRegularExpression>
#include <libpsl.h>

namespace {

// A link with its scheme, or a host name of at least two labels followed by an optional port and
// path. The host is atomic so that "name.de@example.org" cannot be cut back to "name.d".
const QRegularExpression &candidatePattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w+.\-])(?i:https?)://[^\s<>"]+)"
                       R"(|(?<![\w.\-@/:%])(?>(?:[\w\-]+\.)+[\w\-]+)(?![\w\-@]|\.[\w\-]))"
                       R"((?::\d{1,5})?(?:[/?#][^\s<>"]*)?)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const psl_ctx_t *publicSuffixList() {
    static const psl_ctx_t *list = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

// Drops what usually ends a sentence rather than a link: punctuation, quotes and closing
// brackets that were never opened inside the link. Punctuation beyond ASCII (“ ” « » … 。 」)
// belongs to the prose around a link, never to the link itself. The brackets are counted once
// and the counts follow each dropped character, so a long run of closers stays cheap.
QString withoutTrailingPunctuation(QString text) {
    static const QString punctuation = QStringLiteral(".,;:!?'\"*");
    struct Bracket {
        QChar open;
        QChar close;
        qsizetype unclosed; // closers beyond the openers
    };
    Bracket brackets[] = {{u'(', u')', 0}, {u'[', u']', 0}, {u'{', u'}', 0}};
    for (Bracket &bracket : brackets)
        bracket.unclosed = text.count(bracket.close) - text.count(bracket.open);
    while (!text.isEmpty()) {
        const QChar last = text.back();
        bool drop = punctuation.contains(last) || (last.unicode() > 0x7F && last.isPunct());
        for (Bracket &bracket : brackets) {
            if (last == bracket.close && bracket.unclosed > 0) {
                drop = true;
                --bracket.unclosed;
            }
        }
        if (!drop)
            break;
        text.chop(1);
    }
    return text;
}

bool startsWithScheme(const QString &text) {
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

std::optional<LinkDetector::Match> matchFrom(const QString &candidate) {
    const QString matched = withoutTrailingPunctuation(candidate);
    if (startsWithScheme(matched)) {
        const std::optional<Link> link = Link::parse(matched);
        if (!link || link->host.isEmpty())
            return std::nullopt;
        return LinkDetector::Match{*link, matched};
    }
    const std::optional<Link> link = Link::parse(QStringLiteral("http://") + matched);
    if (!link || !LinkDetector::isWebHostName(link->host))
        return std::nullopt;
    return LinkDetector::Match{*link, matched};
}

} // namespace

namespace LinkDetector {

bool hasKnownPublicSuffix(const QString &host) {
    const psl_ctx_t *list = publicSuffixList();
    const QString name = host.toLower();
    const qsizetype lastDot = name.lastIndexOf(u'.');
    if (!list || lastDot <= 0 || lastDot == name.size() - 1)
        return false;
    const int known = PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE;
    const QByteArray topLevel = name.mid(lastDot + 1).toUtf8();
    return psl_is_public_suffix2(list, topLevel.constData(), known) &&
           !psl_is_public_suffix2(list, name.toUtf8().constData(), known);
}

// "www." says a web site is meant, also under a private suffix ("www.intranet.local") or one
// newer than the list at hand.
bool isWebHostName(const QString &host) {
    return host.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ||
           hasKnownPublicSuffix(host);
}

std::optional<Match> firstMatch(const QString &text) {
    QRegularExpressionMatchIterator it = candidatePattern().globalMatch(text);
    while (it.hasNext()) {
        if (std::optional<Match> match = matchFrom(it.next().captured(0)))
            return match;
    }
    return std::nullopt;
}

} // namespace LinkDetector
