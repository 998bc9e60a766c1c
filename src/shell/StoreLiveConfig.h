#pragma once

#include "links/LiveConfig.h"

class ConfigStore;

// The live configuration that link handling reads: the store's, once the store exists. Links can
// arrive before it does (they wait in the queue and are not routed until launching has finished).
class StoreLiveConfig : public LiveConfig {
    Q_OBJECT
public:
    using LiveConfig::LiveConfig;

    void attach(ConfigStore &store);

    void reloadIfChanged() override;
    const AppConfig &config() const override;
    QImage icon(const BrowserTarget &target) override;

private:
    ConfigStore *store_ = nullptr;
};
