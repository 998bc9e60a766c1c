#include "model/PrivateBrowsing.h"

#include <QStringList>
#include <utility>

QString caseName(PrivateLaunchStyle style) {
    switch (style) {
    case PrivateLaunchStyle::incognito:
        return QStringLiteral("incognito");
    case PrivateLaunchStyle::inPrivate:
        return QStringLiteral("inPrivate");
    case PrivateLaunchStyle::privateMode:
        return QStringLiteral("privateMode");
    case PrivateLaunchStyle::privateWindow:
        return QStringLiteral("privateWindow");
    case PrivateLaunchStyle::safariScript:
        return QStringLiteral("safariScript");
    }
    return {};
}

namespace PrivateBrowsing {

std::optional<PrivateLaunchStyle> launchStyle(const QString &bundleID) {
    static const std::pair<QString, PrivateLaunchStyle> styles[] = {
        {QStringLiteral("com.apple.safari"), PrivateLaunchStyle::safariScript},
        {QStringLiteral("com.google.chrome"), PrivateLaunchStyle::incognito},
        {QStringLiteral("com.brave.browser"), PrivateLaunchStyle::incognito},
        {QStringLiteral("org.chromium.chromium"), PrivateLaunchStyle::incognito},
        {QStringLiteral("com.vivaldi.vivaldi"), PrivateLaunchStyle::incognito},
        {QStringLiteral("com.microsoft.edgemac"), PrivateLaunchStyle::inPrivate},
        {QStringLiteral("com.operasoftware.opera"), PrivateLaunchStyle::privateMode},
        {QStringLiteral("org.mozilla.firefox"), PrivateLaunchStyle::privateWindow},
    };
    const QString lowered = bundleID.toLower();
    for (const auto &[identifier, style] : styles) {
        if (lowered == identifier) {
            return style;
        }
    }
    return std::nullopt;
}

std::optional<QString> flag(std::optional<PrivateLaunchStyle> style) {
    if (!style) {
        return std::nullopt;
    }
    switch (*style) {
    case PrivateLaunchStyle::incognito:
        return QStringLiteral("--incognito");
    case PrivateLaunchStyle::inPrivate:
        return QStringLiteral("--inprivate");
    case PrivateLaunchStyle::privateMode:
        return QStringLiteral("--private");
    case PrivateLaunchStyle::privateWindow:
        return QStringLiteral("--private-window");
    case PrivateLaunchStyle::safariScript:
        return std::nullopt;
    }
    return std::nullopt;
}

QString word(std::optional<PrivateLaunchStyle> style) {
    if (!style) {
        return QStringLiteral("Private");
    }
    switch (*style) {
    case PrivateLaunchStyle::incognito:
    case PrivateLaunchStyle::privateMode:
        return QStringLiteral("Incognito");
    case PrivateLaunchStyle::inPrivate:
        return QStringLiteral("InPrivate");
    case PrivateLaunchStyle::privateWindow:
    case PrivateLaunchStyle::safariScript:
        return QStringLiteral("Private");
    }
    return QStringLiteral("Private");
}

QString privateName(const QString &name, const QString &bundleID) {
    const QString privateWord = word(launchStyle(bundleID));
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return privateWord;
    }
    if (trimmed.contains(privateWord, Qt::CaseInsensitive)) {
        return trimmed;
    }
    return trimmed + QLatin1Char(' ') + privateWord;
}

QString targetLabel(const std::optional<QString> &shortLabel, const QString &name,
                    const QString &bundleID) {
    const QString privateWord = word(launchStyle(bundleID));
    const QString trimmedLabel = shortLabel ? shortLabel->trimmed() : QString();
    const QString base = trimmedLabel.isEmpty() ? name.trimmed() : trimmedLabel;
    if (base.isEmpty()) {
        return privateWord;
    }
    if (base.compare(privateWord, Qt::CaseInsensitive) == 0) {
        return privateWord;
    }
    if (base.contains(privateWord, Qt::CaseInsensitive)) {
        return base;
    }
    return base + QLatin1Char(' ') + privateWord;
}

} // namespace PrivateBrowsing
