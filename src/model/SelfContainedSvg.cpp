#include "model/SelfContainedSvg.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

QStringView localName(QStringView qualifiedName) {
    return qualifiedName.mid(qualifiedName.lastIndexOf(u':') + 1);
}

// Qt decodes only base64 data, from after the last "base64,"; other data it ignores.
bool holdsSvg(QStringView dataUrl) {
    const QStringView marker = u"base64,";
    const qsizetype start = dataUrl.lastIndexOf(marker);
    if (start < 0)
        return false;
    QByteArray bytes = QByteArray::fromBase64(dataUrl.mid(start + marker.size()).toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer).startsWith("svg");
}

// Whether drawing would read something outside the document for this reference. Qt takes the
// text exactly as written: " data:…" or "DATA:…" would be a file name.
bool readsOutside(QStringView reference, bool elementIdAllowed) {
    if (reference.startsWith(u"data:"))
        return holdsSvg(reference);
    return !(elementIdAllowed && reference.startsWith(u'#'));
}

bool namesOutside(QStringView styleText) {
    static const QRegularExpression url(QStringLiteral(R"(url\s*\(\s*['"]?([^'")]*))"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (styleText.contains(u"@import", Qt::CaseInsensitive))
        return true;
    for (const QRegularExpressionMatch &match : url.globalMatch(styleText)) {
        if (readsOutside(match.capturedView(1).trimmed(), true))
            return true;
    }
    return false;
}

bool keepsAttribute(const QXmlStreamAttribute &attribute, QStringView element) {
    if (localName(attribute.qualifiedName()) == u"href")
        return !readsOutside(attribute.value(), element != u"image");
    return !namesOutside(attribute.value());
}

void writeStartElement(const QXmlStreamReader &reader, QXmlStreamWriter &writer) {
    const QStringView element = localName(reader.qualifiedName());
    writer.writeStartElement(reader.qualifiedName().toString());
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        if (keepsAttribute(attribute, element))
            writer.writeAttribute(attribute.qualifiedName().toString(),
                                  attribute.value().toString());
    }
}

} // namespace

std::optional<QByteArray> selfContainedSvg(const QByteArray &svg) {
    QXmlStreamReader reader(svg);
    // Names and attributes stay as written, prefixes and namespace declarations included: Qt
    // looks for "xlink:href" by that name.
    reader.setNamespaceProcessing(false);
    QByteArray result;
    QXmlStreamWriter writer(&result);
    bool inStyle = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            inStyle = localName(reader.qualifiedName()) == u"style";
            writeStartElement(reader, writer);
            break;
        case QXmlStreamReader::EndElement:
            inStyle = false;
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (inStyle && namesOutside(reader.text()))
                break;
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        default:
            // The document type, comments, processing instructions (style sheets among them)
            // and references to entities no one declared.
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return result;
}
