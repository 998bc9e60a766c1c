#pragma once

#include "platform/SchemeHandlers.h"

// Scheme and file type handlers as GIO reads and writes them in the user's mimeapps.list.
class GioSchemeHandlers : public SchemeHandlers {
public:
    std::optional<QString> defaultHandler(const QString &type) const override;
    std::optional<QString> setDefaultHandler(const QString &type,
                                             const QString &desktopID) override;
    bool isInstalled(const QString &desktopID) const override;
    void whenInstalled(const QString &desktopID, std::function<void(bool)> then) override;
};
