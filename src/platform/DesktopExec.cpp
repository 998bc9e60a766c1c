#include "platform/DesktopExec.h"

#include <QUrl>
#include <algorithm>

namespace DesktopExec {

namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The field codes of a token, in order ("%%" is a literal, not a code).
QString fieldCodes(const QString &token) {
    QString codes;
    for (qsizetype i = 0; i + 1 < token.size(); ++i) {
        if (token[i] != QLatin1Char('%'))
            continue;
        if (token[i + 1] != QLatin1Char('%'))
            codes += token[i + 1];
        ++i;
    }
    return codes;
}

// The codes that receive the link: %u/%U, else %f/%F, else none.
QString receivingCodes(const QString &text) {
    const QString all = fieldCodes(text);
    if (all.contains(QLatin1Char('u')) || all.contains(QLatin1Char('U')))
        return QStringLiteral("uU");
    if (all.contains(QLatin1Char('f')) || all.contains(QLatin1Char('F')))
        return QStringLiteral("fF");
    return {};
}

// What the receiving codes hand over for `link`: any link for %u/%U; for %f/%F only a local file
// link, as its path. None when the entry cannot take the link.
std::optional<QString> receivedValue(const QString &receiving, const QString &link) {
    if (receiving == QLatin1String("uU"))
        return link;
    QUrl url(link);
    if (receiving != QLatin1String("fF") || !url.isLocalFile() ||
        !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return std::nullopt;
    url.setHost(QString());
    return url.toLocalFile();
}

// The token with its field codes resolved: "%%" is "%", the first receiving code becomes the
// link (when `link` is given), every other code disappears.
QString expandToken(const QString &token, const QString &receiving, const QString *link) {
    QString result;
    for (qsizetype i = 0; i < token.size(); ++i) {
        if (token[i] != QLatin1Char('%') || i + 1 == token.size()) {
            result += token[i];
            continue;
        }
        const QChar code = token[++i];
        if (code == QLatin1Char('%'))
            result += code;
        else if (link && receiving.contains(code)) {
            result += *link;
            link = nullptr;
        }
    }
    return result;
}

// Whether the double quote at `quote` opens a part that is exactly one field code ("%u").
bool isQuotedCodeAlone(const QString &exec, qsizetype quote) {
    return quote + 3 < exec.size() && exec[quote + 1] == QLatin1Char('%') &&
           exec[quote + 2] != QLatin1Char('%') && exec[quote + 3] == QLatin1Char('"');
}

// Whether a field code stands inside double quotes, which the Desktop Entry rules forbid. Such a
// line usually hands the quoted text to a shell ("sh -c \"browser %u\""), where a link put in
// its place could run commands of its own. A quoted part that holds one field code and nothing
// else ("%u" in quotes, seen in the wild) means just that code, as one argument.
bool hasQuotedFieldCode(const QString &exec) {
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('"') && !inQuotes && isQuotedCodeAlone(exec, i))
            i += 3;
        else if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (inQuotes && c == QLatin1Char('%') && i + 1 < exec.size() &&
                 exec[i + 1] != QLatin1Char('%'))
            return true;
        else if (c == QLatin1Char('%'))
            ++i; // "%%" is a literal, not a code
    }
    return false;
}

bool isForwardingMarker(const QString &token) {
    return token == QLatin1String("@@u") || token == QLatin1String("@@");
}

} // namespace

std::optional<QStringList> tokenize(const QString &exec) {
    QStringList tokens;
    QString current;
    bool inToken = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current += exec[++i];
            inToken = true;
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            inToken = true;
        } else if (!inQuotes && isSeparator(c)) {
            if (inToken)
                tokens.append(current);
            current.clear();
            inToken = false;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (inToken)
        tokens.append(current);
    if (tokens.isEmpty())
        return std::nullopt;
    return tokens;
}

QString withoutDeprecatedCodes(const QString &exec) {
    static const QString deprecated = QStringLiteral("dDnNvm");
    const auto isDeprecatedCode = [&](qsizetype at) {
        return at + 1 < exec.size() && exec[at] == QLatin1Char('%') &&
               deprecated.contains(exec[at + 1]);
    };
    QString result;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == QLatin1Char('%') && i + 1 < exec.size() && exec[i + 1] == QLatin1Char('%')) {
            result += QStringLiteral("%%"); // a literal percent, not a code
            ++i;
        } else if (exec[i] == QLatin1Char('"') && isDeprecatedCode(i + 1) && i + 3 < exec.size() &&
                   exec[i + 3] == QLatin1Char('"')) {
            i += 3; // "%d" in quotes, quotes and all
        } else if (isDeprecatedCode(i)) {
            ++i;
        } else {
            result += exec[i];
        }
    }
    return result;
}

bool takesLink(const QString &exec, const QString &link) {
    return receivedValue(receivingCodes(exec), link).has_value();
}

std::optional<QStringList> command(const QString &exec, const QStringList &options,
                                   const QString &link) {
    const std::optional<QStringList> tokens = tokenize(exec);
    // The program itself never comes from a field code: a link must not become what runs.
    if (!tokens || !fieldCodes(tokens->first()).isEmpty() || hasQuotedFieldCode(exec))
        return std::nullopt;
    const QString receiving = receivingCodes(tokens->join(QLatin1Char(' ')));
    const std::optional<QString> value = receivedValue(receiving, link);
    if (!value)
        return std::nullopt;
    bool placed = false;
    QStringList result;
    for (const QString &token : *tokens) {
        const QString codes = fieldCodes(token);
        const bool receives = !placed && std::any_of(codes.begin(), codes.end(), [&](QChar code) {
            return receiving.contains(code);
        });
        if (receives) {
            // Flatpak forwards what lies between its markers as links: only the link goes there.
            const bool standalone = codes.size() == 1 && token.size() == 2;
            const qsizetype at =
                standalone && !result.isEmpty() && isForwardingMarker(result.last())
                    ? result.size() - 1
                    : result.size();
            for (qsizetype i = 0; i < options.size(); ++i)
                result.insert(at + i, options[i]);
            result.append(expandToken(token, receiving, &*value));
            placed = true;
            continue;
        }
        const QString expanded = expandToken(token, receiving, nullptr);
        if (expanded.isEmpty() && !codes.isEmpty())
            continue; // a token of dropped field codes only
        result.append(expanded);
    }
    return result;
}

} // namespace DesktopExec
