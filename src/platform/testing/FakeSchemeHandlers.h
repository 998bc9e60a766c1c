#pragma once

#include "platform/SchemeHandlers.h"

#include <QHash>
#include <QStringList>

// Scheme handlers in memory. A scheme listed in `failures` refuses changes with that error.
class FakeSchemeHandlers : public SchemeHandlers {
public:
    QHash<QString, QString> handlers;
    QHash<QString, QString> failures;
    QStringList requests; // "scheme=desktopID", in the order they were made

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
        handlers.insert(scheme, desktopID);
        return std::nullopt;
    }
};
