#pragma once

#include "platform/SelectionSource.h"

// The X11 PRIMARY selection: what the user last selected in any application.
class PrimarySelectionSource : public SelectionSource {
public:
    std::optional<QString> selectedText() override;
};
