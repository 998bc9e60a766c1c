#pragma once

#include <QString>
#include <optional>

// How a browser opens a private window. A browser without any private launch path has no style.
// `alwaysPrivate`: every window of the browser is private (Tor Browser); it takes no flag.
enum class PrivateLaunchStyle {
    incognito,
    inPrivate,
    privateMode,
    privateWindow,
    safariScript,
    incognitoMode,
    privateBrowsing,
    alwaysPrivate
};

QString caseName(PrivateLaunchStyle style);

// The per-browser private-window rules, keyed by bundle identifier.
namespace PrivateBrowsing {

// The style of a bundle identifier, compared lower-cased and untrimmed; none for other browsers.
// A desktop id of a known browser's install ("firefox", "chromium") has that browser's style.
std::optional<PrivateLaunchStyle> launchStyle(const QString &bundleID);

// The command-line flag that opens a private window; none for Safari's script, for a browser that
// is always private, and for no style.
std::optional<QString> flag(std::optional<PrivateLaunchStyle> style);
// What the private mode is called in names and labels ("Incognito", "InPrivate", "Private").
QString word(std::optional<PrivateLaunchStyle> style);

// The name of a target's private variant, such as "Google Chrome Incognito".
QString privateName(const QString &name, const QString &bundleID);
// The short label of a target's private variant, built from its label or, failing that, its name.
QString targetLabel(const std::optional<QString> &shortLabel, const QString &name,
                    const QString &bundleID);

} // namespace PrivateBrowsing
