#pragma once

#include "platform/SelectionSource.h"

class FakeSelectionSource : public SelectionSource {
public:
    std::optional<QString> selection;
    Latest latestSet = Latest::unknown;
    int reads = 0;

    Latest latest() const override { return latestSet; }

    std::optional<QString> selectedText() override {
        ++reads;
        return selection;
    }
};
