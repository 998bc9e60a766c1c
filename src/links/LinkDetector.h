#pragma once

#include "links/Link.h"

#include <QString>
#include <optional>

// Finds web links in free text: links written out with "http://" or "https://", and scheme-less
// host names that begin with "www." ("www.intranet.local") or whose suffix the public suffix list
// knows ("example.org/path").
// Trailing punctuation and unbalanced closing brackets are not part of a link; e-mail addresses
// are not links.
namespace LinkDetector {

struct Match {
    Link link;           // a scheme-less match is given "http://", as detectors customarily do
    QString matchedText; // the exact text the link covers

    bool operator==(const Match &) const = default;
};

// The first link in the text; the rest of a long text is not searched.
std::optional<Match> firstMatch(const QString &text);

// Whether a scheme-less host ends in a suffix the public suffix list knows and is not itself
// such a suffix.
bool hasKnownPublicSuffix(const QString &host);

// Whether a scheme-less host is taken for a web site: one that begins with "www.", whatever its
// suffix, or one with a known public suffix.
bool isWebHostName(const QString &host);

} // namespace LinkDetector
