#include "platform/CommandLine.h"

CommandLine CommandLine::read(const QStringList &arguments) {
    if (arguments.isEmpty())
        return {};
    const QString &first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return {Request::help, {}};
    if (first == QLatin1String("--version"))
        return {Request::version, {}};
    if (first == QLatin1String("--text")) {
        if (arguments.size() == 1)
            return {};
        return {Request::misuse,
                QStringLiteral("--text reads the text from standard input and takes no arguments; "
                               "pipe the text in instead: echo TEXT | vorlotap --text")};
    }
    // A link never starts with a dash, and a file that does is written after "--".
    if (first.startsWith(QLatin1Char('-')) && first != QLatin1String("--") &&
        first != QLatin1String("-"))
        return {Request::misuse, QStringLiteral("unknown option %1 (a file of that name goes "
                                                "after \"--\")")
                                     .arg(first)};
    return {};
}
