#pragma once

#include "platform/SelectionSource.h"

class FakeSelectionSource : public SelectionSource {
public:
    std::optional<QString> selection;
    Latest latestSet = Latest::unknown;
    int reads = 0;

    Latest latest() const override { return latestSet; }

    void readSelectedText(std::function<void(const std::optional<QString> &)> done) override {
        ++reads;
        done(selection);
    }
};
