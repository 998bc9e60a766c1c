#pragma once

#include "platform/SchemeHandlers.h"

#include <QHash>
#include <QStringList>

// Scheme and file type handlers in memory. A type listed in `failures` refuses changes with that
// error; an application not listed in `installed` cannot become a handler.
class FakeSchemeHandlers : public SchemeHandlers {
public:
    QHash<QString, QString> handlers;
    QHash<QString, QString> failures;
    QStringList requests; // "type=desktopID", in the order they were made
    QStringList installed{QStringLiteral("vorlotap")};

    std::optional<QString> defaultHandler(const QString &type) const override {
        if (!handlers.contains(type))
            return std::nullopt;
        return handlers.value(type);
    }

    std::optional<QString> setDefaultHandler(const QString &type,
                                             const QString &desktopID) override {
        requests.append(type + u'=' + desktopID);
        if (failures.contains(type))
            return failures.value(type);
        if (!installed.contains(desktopID))
            return QStringLiteral("The desktop entry \"%1.desktop\" is not installed.")
                .arg(desktopID);
        handlers.insert(type, desktopID);
        return std::nullopt;
    }

    bool isInstalled(const QString &desktopID) const override {
        return installed.contains(desktopID);
    }
    void whenInstalled(const QString &desktopID, std::function<void(bool)> then) override {
        then(installed.contains(desktopID));
    }
};
