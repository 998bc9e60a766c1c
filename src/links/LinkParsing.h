#pragma once

#include "links/Link.h"

#include <QSet>
#include <QString>
#include <optional>

// Pure operations that turn what Vorlotap receives (an argument, free text, a link file) into web
// links. Nothing here logs or keeps state.
namespace LinkParsing {

// The schemes the link handler routes: "http", "https" and "file".
const QSet<QString> &acceptedSchemes();

// A link with a scheme read strictly, exactly as typed: none for a text without a scheme or with
// a character outside RFC 3986 (a space, say) or an incomplete escape. The host stays as written.
std::optional<Link> strictURL(const QString &text);

// A link with a scheme read leniently from text, as a browser reads it: trimmed, tabs and line
// breaks removed, backslashes before a web link's query read as slashes, and characters a strict
// reading refuses (a space, or a "%" that starts no escape) percent-encoded. A text without a
// scheme gives none.
std::optional<Link> lenientURL(const QString &text);

// The first http or https link in free text; a link found without a scheme gets "https".
std::optional<Link> firstWebLink(const QString &text);

// A detected link with "http" raised to "https" when the matched text did not write the scheme.
Link upgradeDetectedLink(const Link &link, const QString &matchedText);

// The link inside a "webloc" or "url" file; any other link, or a link file that holds no usable
// link, is returned unchanged.
Link resolvingShortcutFile(const Link &link);

// The link a "webloc" file holds: its property list's "URL" string, or the first http(s) link in
// its text when it is no property list. None when the file cannot be read, is too large, or
// holds no link.
std::optional<Link> weblocURL(const QString &path);

// The link of a "url" file: the first "URL=" line whose value is a usable link.
std::optional<Link> internetShortcutURL(const QString &path);

// The text the picker shows in its centre: a file's name, else the host without one leading
// "www.", else the whole link.
QString displayHost(const Link &link);

// Link files larger than this are not read: real ones are a few hundred bytes.
inline constexpr qint64 maximumLinkFileSize = 1024 * 1024;

} // namespace LinkParsing
