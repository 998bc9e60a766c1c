#pragma once

#include "platform/SchemeHandlers.h"

#include <QHash>
#include <QStringList>

// Scheme handlers in memory. A scheme listed in `failures` refuses changes with that error; an
// application not listed in `installed` cannot become a handler.
class FakeSchemeHandlers : public SchemeHandlers {
public:
    QHash<QString, QString> handlers;
    QHash<QString, QString> failures;
    QStringList requests; // "scheme=desktopID", in the order they were made
    QStringList installed{QStringLiteral("vorlotap")};

    std::optional<QString> defaultHandler(const QString &scheme) const override {
        if (!handlers.contains(scheme))
            return std::nullopt;
        return handlers.value(scheme);
    }

    std::optional<QString> setDefaultHandler(const QString &scheme,
                                             const QString &desktopID) override {
        requests.append(scheme + u'=' + desktopID);
        if (failures.contains(scheme))
            return failures.value(scheme);
        if (!installed.contains(desktopID))
            return QStringLiteral("The desktop entry \"%1.desktop\" is not installed.")
                .arg(desktopID);
        handlers.insert(scheme, desktopID);
        return std::nullopt;
    }

    bool isInstalled(const QString &desktopID) const override {
        return installed.contains(desktopID);
    }
    void whenInstalled(const QString &desktopID, std::function<void(bool)> then) override {
        then(installed.contains(desktopID));
    }
};
