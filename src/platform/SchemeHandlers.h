#pragma once

#include <QString>
#include <functional>
#include <optional>

// The desktop's default applications for link schemes ("https", that is
// "x-scheme-handler/https") and for file types ("text/html"), by desktop id. A `type` with a slash
// is a MIME type, any other a scheme. The real one uses GIO's mime defaults (mimeapps.list); tests
// use a double.
class SchemeHandlers {
public:
    virtual ~SchemeHandlers() = default;

    // The desktop id (without ".desktop") of the default handler of the type, or none.
    virtual std::optional<QString> defaultHandler(const QString &type) const = 0;
    // Makes the application the type's default handler. None on success, else why it failed.
    virtual std::optional<QString> setDefaultHandler(const QString &type,
                                                     const QString &desktopID) = 0;
    // Whether the desktop knows the application with this desktop id now.
    virtual bool isInstalled(const QString &desktopID) const = 0;
    // Runs `then` later on the main thread once the desktop knows the application with this
    // desktop id (it learns of a newly written entry a moment later), with false when it still
    // does not after a few seconds.
    virtual void whenInstalled(const QString &desktopID, std::function<void(bool)> then) = 0;
};
