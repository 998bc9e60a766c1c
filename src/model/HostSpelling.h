#pragma once

#include <QString>
#include <QStringView>

// One host can be written many ways that a browser visits as the same host: in capitals, in
// Unicode or in its "xn--" form, with full-width letters, or with an ideographic full stop for a
// dot. Host rules compare hosts in one spelling, the one browsers send to DNS.
namespace HostSpelling {

// Whether the text is plain ASCII, which needs no mapping but lower-casing.
bool isAscii(QStringView text);

// The host mapped label by label as IDNA maps it (UTS 46), in its ASCII-compatible form and in
// lower case. The dots of other scripts separate labels as "." does. A label that IDNA refuses (a
// wildcard "*", say) is only lower-cased; in a label with wildcards, the runs between them are
// mapped into readable Unicode instead. Trailing dots are kept.
QString asciiCompatible(QStringView host);

// The same host for people: every "xn--" label that decodes shown in Unicode.
QString readable(QStringView host);

} // namespace HostSpelling
