#include "shell/StoreLiveConfig.h"

#include "model/ConfigStore.h"

void StoreLiveConfig::attach(ConfigStore &store) {
    store_ = &store;
    connect(store_, &ConfigStore::configDidChange, this, &LiveConfig::configDidChange);
}

void StoreLiveConfig::reloadIfChanged() {
    if (store_)
        store_->reloadIfChanged();
}

const AppConfig &StoreLiveConfig::config() const {
    static const AppConfig beforeLaunch = AppConfig::defaultConfig();
    return store_ ? store_->config() : beforeLaunch;
}

QImage StoreLiveConfig::icon(const BrowserTarget &target) {
    return store_ ? store_->icon(target) : QImage();
}
