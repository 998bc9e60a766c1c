#pragma once

#include "unit/settings/SettingsFixture.h"

#include <QCoreApplication>

// The settings' services over a store whose configuration the hotkey monitor follows, as the
// application's does, so that a recorded shortcut is the one registered.
class SettingsPaneFixture : public SettingsFixture {
protected:
    SettingsPaneFixture() {
        makeStore();
        liveConfig.live = store->config();
        QObject::connect(store.get(), &ConfigStore::configDidChange, [this] {
            liveConfig.live = store->config();
            liveConfig.announceChange();
        });
        hotkey.start();
        services().safeFallbackName = [] { return QStringLiteral("Firefox ESR"); };
    }

    ~SettingsPaneFixture() override { hotkey.stop(); }

    void setConfig(const AppConfig &config) {
        store->update([&](AppConfig &live) { live = config; });
        QCoreApplication::processEvents();
    }
    const AppConfig &config() const { return store->config(); }
};
