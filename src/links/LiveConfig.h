#pragma once

#include "model/AppConfig.h"

#include <QImage>
#include <QObject>

// The live configuration as link handling sees it: ConfigStore in the application, a plain value
// in tests.
class LiveConfig : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Reloads "config.json" when it changed on disk and no save is pending.
    virtual void reloadIfChanged() = 0;
    virtual const AppConfig &config() const = 0;
    // The icon a target's slice shows.
    virtual QImage icon(const BrowserTarget &target) = 0;

Q_SIGNALS:
    // "VorlotapConfigDidChange".
    void configDidChange();
};
