#pragma once

#include "platform/SelectionSource.h"

class FakeSelectionSource : public SelectionSource {
public:
    std::optional<QString> selection;
    int reads = 0;

    std::optional<QString> selectedText() override {
        ++reads;
        return selection;
    }
};
