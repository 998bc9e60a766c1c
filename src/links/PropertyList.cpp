#include "links/PropertyList.h"

namespace PropertyList {

std::optional<QVariant> parse(const QByteArray &bytes) {
    if (bytes.startsWith("bplist00"))
        return parseBinary(bytes);
    if (std::optional<QVariant> xml = parseXml(bytes))
        return xml;
    return parseOpenStep(bytes);
}

} // namespace PropertyList
