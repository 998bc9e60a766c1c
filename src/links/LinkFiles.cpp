#include "links/LinkParsing.h"

#include "links/PropertyList.h"
#include "links/StrictText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// The two link-file formats: "webloc" (a property list, else the first link in its text) and
// "url" (a "URL=" line).
namespace {

// The whole file, or none when it cannot be read or is larger than any real link file.
std::optional<QByteArray> readSmallFile(const QString &path) {
    // Only regular files: opening a named pipe would wait for a writer that never comes.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(LinkParsing::maximumLinkFileSize + 1);
    if (bytes.size() > LinkParsing::maximumLinkFileSize || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> urlEntry(const QVariant &propertyList) {
    if (propertyList.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant entry = propertyList.toMap().value(QStringLiteral("URL"));
    if (entry.typeId() != QMetaType::QString)
        return std::nullopt;
    return entry.toString();
}

std::optional<Link> firstLinkInText(const QString &text) {
    static const QRegularExpression link(QStringLiteral(R"(https?://[^\s<"]+)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = link.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return LinkParsing::lenientURL(match.captured(0));
}

bool isSpaceOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimmedOfSpacesAndTabs(QStringView line) {
    while (!line.isEmpty() && isSpaceOrTab(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && isSpaceOrTab(line.back()))
        line.chop(1);
    return line;
}

} // namespace

namespace LinkParsing {

std::optional<Link> weblocURL(const QString &path) {
    const std::optional<QByteArray> bytes = readSmallFile(path);
    if (!bytes)
        return std::nullopt;
    // A property list without a "URL" string holds no link, whatever links its text shows (the
    // address of its document type, a comment, a "url" key).
    if (const std::optional<QVariant> propertyList = PropertyList::parse(*bytes)) {
        const std::optional<QString> url = urlEntry(*propertyList);
        return url ? lenientURL(*url) : std::nullopt;
    }
    const std::optional<QString> text = strictText(*bytes, QStringDecoder::Utf8);
    if (!text)
        return std::nullopt;
    return firstLinkInText(*text);
}

std::optional<Link> internetShortcutURL(const QString &path) {
    const std::optional<QByteArray> bytes = readSmallFile(path);
    const std::optional<QString> text =
        bytes ? strictText(*bytes, QStringDecoder::Utf8) : std::nullopt;
    if (!text)
        return std::nullopt;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
    for (const QStringView line : QStringView(*text).split(lineBreak, Qt::SkipEmptyParts)) {
        const QStringView trimmed = trimmedOfSpacesAndTabs(line);
        if (!trimmed.startsWith(QLatin1String("url="), Qt::CaseInsensitive))
            continue;
        if (std::optional<Link> link = lenientURL(trimmed.sliced(4).toString()))
            return link;
    }
    return std::nullopt;
}

Link resolvingShortcutFile(const Link &link) {
    if (!link.isFile())
        return link;
    const QString path = link.localFile();
    const QString extension = QFileInfo(path).suffix().toLower();
    std::optional<Link> inside;
    if (extension == QLatin1String("webloc"))
        inside = weblocURL(path);
    else if (extension == QLatin1String("url"))
        inside = internetShortcutURL(path);
    return inside ? *inside : link;
}

} // namespace LinkParsing
