#include "links/PropertyList.h"

namespace PropertyList {

std::optional<QVariant> parse(const QByteArray &bytes) {
    if (bytes.startsWith("bplist00"))
        return parseBinary(bytes);
    if (std::optional<QVariant> xml = parseXml(bytes))
        return xml;
    std::optional<QVariant> text = parseOpenStep(bytes);
    if (text && text->typeId() == QMetaType::QVariantMap)
        return text;
    return std::nullopt;
}

} // namespace PropertyList
