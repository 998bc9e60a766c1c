#include "links/PropertyList.h"

namespace PropertyList {

std::optional<QVariant> parse(const QByteArray &bytes) {
    if (bytes.startsWith("bplist00"))
        return parseBinary(bytes);
    return parseXml(bytes);
}

} // namespace PropertyList
