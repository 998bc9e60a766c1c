#include "model/HostSpelling.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

bool isDot(QChar character) {
    // Full stop, ideographic full stop, full-width full stop, half-width ideographic full stop.
    const char16_t code = character.unicode();
    return code == u'.' || code == u'\u3002' || code == u'\uff0e' || code == u'\uff61';
}

QList<QStringView> labels(QStringView host) {
    QList<QStringView> result;
    qsizetype start = 0;
    for (qsizetype index = 0; index < host.size(); ++index) {
        if (isDot(host[index])) {
            result.append(host.sliced(start, index - start));
            start = index + 1;
        }
    }
    result.append(host.sliced(start));
    return result;
}

QString decodedLabel(QStringView label) {
    if (!label.startsWith(QLatin1String("xn--"), Qt::CaseInsensitive))
        return label.toString().toLower();
    const QString decoded = QUrl::fromAce(label.toLatin1(), QUrl::IgnoreIDNWhitelist);
    return decoded.isEmpty() ? label.toString().toLower() : decoded;
}

// A run of text between wildcards, mapped as IDNA maps a label but left readable.
QString mappedRun(QStringView run) {
    if (HostSpelling::isAscii(run))
        return run.toString().toLower();
    const QByteArray ascii = QUrl::toAce(run.toString());
    return ascii.isEmpty() ? run.toString().toLower() : decodedLabel(QString::fromLatin1(ascii));
}

QString wildcardLabel(QStringView label) {
    QStringList runs;
    for (const QStringView run : label.split(u'*'))
        runs.append(mappedRun(run));
    return runs.join(u'*');
}

QString asciiLabel(QStringView label) {
    if (HostSpelling::isAscii(label))
        return label.toString().toLower();
    if (label.contains(u'*'))
        return wildcardLabel(label);
    const QByteArray ascii = QUrl::toAce(label.toString());
    return ascii.isEmpty() ? label.toString().toLower() : QString::fromLatin1(ascii);
}

} // namespace

namespace HostSpelling {

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString asciiCompatible(QStringView host) {
    QStringList mapped;
    for (const QStringView label : labels(host))
        mapped.append(asciiLabel(label));
    return mapped.join(u'.');
}

QString readable(QStringView host) {
    QStringList decoded;
    for (const QStringView label : labels(host))
        decoded.append(decodedLabel(label));
    return decoded.join(u'.');
}

} // namespace HostSpelling
