#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The host of a web link as a browser reads it, by the WHATWG URL Standard's host parser. A
// browser takes far more spellings than RFC 3986 does: "0x7f.1", "0177.0.0.1", "127.1" and
// "2130706433" all visit 127.0.0.1, and "[0:0::1]" is "[::1]". Rules must see the host the
// browser visits, whichever of these a link holds.
namespace WebHost {

// The host of a web or file link's authority, written as the link holds it (brackets of an IPv6
// address included, escapes not yet decoded), in the one form a browser reads it:
// - a domain in lower-case ASCII, other scripts in their "xn--" form;
// - an IPv4 address in dotted decimal;
// - an IPv6 address compressed, in brackets.
// None where a browser refuses the host.
std::optional<QString> read(QStringView written);

// An IP address written in any of the forms above, in its one form: "[::1]" for "::1",
// "[0:0::1]" or "[::1]", "127.0.0.1" for "127.1". None for text that is no IP address.
std::optional<QString> address(QStringView text);

// Whether a host read by read() is an IP address.
bool isAddress(QStringView host);

} // namespace WebHost
