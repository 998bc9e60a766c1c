#include "links/PropertyList.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

namespace {

class XmlPropertyListReader {
public:
    explicit XmlPropertyListReader(const QByteArray &bytes) : xml_(bytes) {}

    std::optional<QVariant> read() {
        if (!nextElement())
            return std::nullopt;
        // The <plist> wrapper is customary, not required: a bare <dict> is a property list too.
        if (xml_.name() == QLatin1String("plist") && !nextElement())
            return std::nullopt;
        std::optional<QVariant> value = readValue(0);
        if (!value || nextElement() || xml_.hasError())
            return std::nullopt;
        return value;
    }

private:
    // Moves to the next start element; false at an end element, the end, or an error.
    bool nextElement() {
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::Invalid:
                return false;
            case QXmlStreamReader::Characters:
                if (!xml_.isWhitespace())
                    return false;
                break;
            default:
                break;
            }
        }
        return false;
    }

    std::optional<QString> readText() {
        const QString text = xml_.readElementText();
        if (xml_.hasError())
            return std::nullopt;
        return text;
    }

    std::optional<QVariant> readValue(int depth) {
        if (depth > PropertyList::maximumDepth)
            return std::nullopt;
        const QStringView name = xml_.name();
        if (name == QLatin1String("dict"))
            return readDictionary(depth);
        if (name == QLatin1String("array"))
            return readArray(depth);
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool value = name == QLatin1String("true");
            if (nextElement())
                return std::nullopt;
            return QVariant(value);
        }
        const std::optional<QString> text = readText();
        if (!text)
            return std::nullopt;
        return scalar(name.toString(), *text);
    }

    static std::optional<QVariant> scalar(const QString &type, const QString &text) {
        bool ok = false;
        if (type == QLatin1String("string"))
            return QVariant(text);
        if (type == QLatin1String("integer")) {
            const qlonglong value = text.trimmed().toLongLong(&ok);
            return ok ? std::optional<QVariant>(value) : std::nullopt;
        }
        if (type == QLatin1String("real")) {
            const double value = text.trimmed().toDouble(&ok);
            return ok ? std::optional<QVariant>(value) : std::nullopt;
        }
        if (type == QLatin1String("data")) {
            const auto decoded = QByteArray::fromBase64Encoding(
                text.simplified().remove(u' ').toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            return decoded ? std::optional<QVariant>(*decoded) : std::nullopt;
        }
        if (type == QLatin1String("date")) {
            const QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            return value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<QVariant> readDictionary(int depth) {
        QVariantMap dictionary;
        while (nextElement()) {
            if (xml_.name() != QLatin1String("key"))
                return std::nullopt;
            const std::optional<QString> key = readText();
            if (!key || !nextElement())
                return std::nullopt;
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            dictionary.insert(*key, *value);
        }
        if (xml_.hasError() || !xml_.isEndElement())
            return std::nullopt;
        return QVariant(dictionary);
    }

    std::optional<QVariant> readArray(int depth) {
        QVariantList array;
        while (nextElement()) {
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            array.append(*value);
        }
        if (xml_.hasError() || !xml_.isEndElement())
            return std::nullopt;
        return QVariant(array);
    }

    QXmlStreamReader xml_;
};

} // namespace

namespace PropertyList {

std::optional<QVariant> parseXml(const QByteArray &bytes) {
    // Property-list readers skip white space before the XML declaration; an XML reader does not.
    qsizetype start = 0;
    while (start < bytes.size() && QByteArrayView(" \t\r\n").contains(bytes.at(start)))
        ++start;
    return XmlPropertyListReader(bytes.sliced(start)).read();
}

} // namespace PropertyList
