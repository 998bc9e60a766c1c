#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One profile of a Chromium-family browser, as its "Local State" file lists it.
struct ChromiumProfile {
    QString name;      // display name
    QString directory; // folder inside the data folder, e.g. "Default" or "Profile 1"

    // Folder names that are never listed.
    static QStringList excludedDirectories();

    // The profiles of a "Local State" file in the browser's own order ("profiles_order"), the
    // rest sorted with sortsBefore. Never fails: a file it cannot use gives an empty list.
    static QList<ChromiumProfile> parseLocalState(const QByteArray &localState);

    // "Default" first, then folder names in the natural order of file managers: letters
    // compared by the user's locale without regard to case, digit runs by their value.
    static bool sortsBefore(const ChromiumProfile &a, const ChromiumProfile &b);

    bool operator==(const ChromiumProfile &) const = default;
};
