#pragma once

#include <QString>
#include <optional>

// The desktop's default applications for link schemes ("x-scheme-handler/https"), by desktop id.
// The real one uses GIO's mime defaults (mimeapps.list); tests use a double.
class SchemeHandlers {
public:
    virtual ~SchemeHandlers() = default;

    // The desktop id (without ".desktop") of the default handler of the scheme, or none.
    virtual std::optional<QString> defaultHandler(const QString &scheme) const = 0;
    // Makes the application the scheme's default handler. None on success, else why it failed.
    virtual std::optional<QString> setDefaultHandler(const QString &scheme,
                                                     const QString &desktopID) = 0;
};
