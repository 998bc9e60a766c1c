#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

// Reads property lists from untrusted files (link files). Values become QVariant: a dictionary is
// a QVariantMap, an array or set a QVariantList, a string a QString, data a QByteArray, and so on.
namespace PropertyList {

// A binary ("bplist00"), XML ("<plist>") or old-style text ("{ key = value; }") property list;
// none when the bytes are none of these or are malformed anywhere. Any text of one word or one
// quoted string also reads as an old-style property list, so text is taken for one only when it
// holds a dictionary.
std::optional<QVariant> parse(const QByteArray &bytes);

std::optional<QVariant> parseXml(const QByteArray &bytes);
std::optional<QVariant> parseBinary(const QByteArray &bytes);
std::optional<QVariant> parseOpenStep(const QByteArray &bytes);

// Deeper nesting than this is refused rather than followed.
inline constexpr int maximumDepth = 128;

} // namespace PropertyList
