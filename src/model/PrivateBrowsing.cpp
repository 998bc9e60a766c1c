#include "model/PrivateBrowsing.h"

#include "platform/BrowserInstalls.h"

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
    case PrivateLaunchStyle::incognitoMode:
        return QStringLiteral("incognitoMode");
    case PrivateLaunchStyle::privateBrowsing:
        return QStringLiteral("privateBrowsing");
    case PrivateLaunchStyle::alwaysPrivate:
        return QStringLiteral("alwaysPrivate");
    }
    return {};
}

namespace PrivateBrowsing {

namespace {

// The styles by lower-cased bundle identifier. The browsers that exist on Linux only are keyed by
// their Flatpak ids, as the table of installs keys them.
std::optional<PrivateLaunchStyle> listedStyle(const QString &lowered) {
    static const std::pair<QString, PrivateLaunchStyle> styles[] = {
        {QStringLiteral("com.apple.safari"), PrivateLaunchStyle::safariScript},
        {QStringLiteral("com.google.chrome"), PrivateLaunchStyle::incognito},
        {QStringLiteral("com.brave.browser"), PrivateLaunchStyle::incognito},
        {QStringLiteral("org.chromium.chromium"), PrivateLaunchStyle::incognito},
        {QStringLiteral("com.vivaldi.vivaldi"), PrivateLaunchStyle::incognito},
        {QStringLiteral("com.microsoft.edgemac"), PrivateLaunchStyle::inPrivate},
        {QStringLiteral("com.operasoftware.opera"), PrivateLaunchStyle::privateMode},
        {QStringLiteral("org.mozilla.firefox"), PrivateLaunchStyle::privateWindow},
        // GNOME Web: "--incognito-mode" starts an instance that stores no history.
        {QStringLiteral("org.gnome.epiphany"), PrivateLaunchStyle::incognitoMode},
        {QStringLiteral("org.kde.falkon"), PrivateLaunchStyle::privateBrowsing},
        // Firefox's and Chromium's descendants keep their options.
        {QStringLiteral("io.gitlab.librewolf-community"), PrivateLaunchStyle::privateWindow},
        {QStringLiteral("one.ablaze.floorp"), PrivateLaunchStyle::privateWindow},
        {QStringLiteral("net.waterfox.waterfox"), PrivateLaunchStyle::privateWindow},
        {QStringLiteral("io.github.ungoogled_software.ungoogled_chromium"),
         PrivateLaunchStyle::incognito},
        {QStringLiteral("org.torproject.torbrowser-launcher"), PrivateLaunchStyle::alwaysPrivate},
    };
    for (const auto &[identifier, style] : styles) {
        if (lowered == identifier) {
            return style;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<PrivateLaunchStyle> launchStyle(const QString &bundleID) {
    if (const auto style = listedStyle(bundleID.toLower()))
        return style;
    // The same identifier launches that browser: see ApplicationDirectory::application.
    const auto install = BrowserInstalls::find(bundleID);
    return install ? listedStyle(install->bundleID) : std::nullopt;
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
    case PrivateLaunchStyle::incognitoMode:
        return QStringLiteral("--incognito-mode");
    case PrivateLaunchStyle::privateBrowsing:
        return QStringLiteral("--private-browsing");
    case PrivateLaunchStyle::safariScript:
    case PrivateLaunchStyle::alwaysPrivate:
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
    case PrivateLaunchStyle::incognitoMode:
        return QStringLiteral("Incognito");
    case PrivateLaunchStyle::inPrivate:
        return QStringLiteral("InPrivate");
    case PrivateLaunchStyle::privateWindow:
    case PrivateLaunchStyle::safariScript:
    case PrivateLaunchStyle::privateBrowsing:
    case PrivateLaunchStyle::alwaysPrivate:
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
