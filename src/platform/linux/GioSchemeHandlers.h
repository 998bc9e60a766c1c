#pragma once

#include "platform/SchemeHandlers.h"

// Scheme handlers as GIO reads and writes them in the user's mimeapps.list.
class GioSchemeHandlers : public SchemeHandlers {
public:
    std::optional<QString> defaultHandler(const QString &scheme) const override;
    std::optional<QString> setDefaultHandler(const QString &scheme,
                                             const QString &desktopID) override;
    bool isInstalled(const QString &desktopID) const override;
    void whenInstalled(const QString &desktopID, std::function<void(bool)> then) override;
};
