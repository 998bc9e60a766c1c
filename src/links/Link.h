#pragma once

#include <QString>
#include <optional>

// A link as Vorlotap received it. The text is kept exactly (a browser always gets the original
// text); the parts are split from it RFC 3986-style without re-encoding anything. QUrl is not the
// identity of a link: it lower-cases and re-encodes.
struct Link {
    QString text;      // exactly as received
    QString scheme;    // lower-cased, without ":"; empty when the text has none
    QString authority; // between "//" and the path, as written
    QString host;      // the authority's host without user info, port or IPv6 brackets, as written
    QString path;
    std::optional<QString> query;
    std::optional<QString> fragment;

    // Splits a text into its parts; none when it has no scheme.
    static std::optional<Link> parse(const QString &text);
    // A file link for a local path (made absolute, percent-encoded as a file URL).
    static Link fromLocalFile(const QString &path);

    bool isFile() const { return scheme == QLatin1String("file"); }
    // Web and file links (http, https, ws, wss, ftp, file), in which browsers read a backslash
    // before the query as a slash.
    bool isSpecial() const;
    // The host as written, percent escapes decoded ("b%C3%BCcher.test" is bücher.test).
    QString decodedHost() const;
    // The host the browser visits, in the one form rules compare (see WebHost): "0x7f.1" is
    // 127.0.0.1, an IPv6 address keeps its brackets. The host of another scheme, or one no
    // browser reads, is given as decodedHost().
    QString webHost() const;
    // The local path of a file link, percent-decoded; empty for any other link.
    QString localFile() const;

    bool operator==(const Link &) const = default;
};
