#pragma once

#include "links/Link.h"
#include "model/AppConfig.h"
#include "picker/PickerLayout.h"

#include <QList>
#include <QUuid>

// One showing of the picker: the link, its slices and the configuration as it was when the
// showing began, so later edits never change a running session.
struct PickerSession {
    QUuid id; // new for every showing: tells a session from the one that replaced it
    Link link;
    QList<BrowserTarget> targets;
    AppConfig config;
    bool isPreview = false;
    double fitFactor = 1; // the picker shrunk by this to fit on the screen it shows on

    bool hasCopySlice() const { return config.copyLinkControl == CopyLinkControl::wheelSlice; }
    // The copy slice comes after the targets.
    int copySliceIndex() const { return static_cast<int>(targets.size()); }
    int sliceCount() const { return copySliceIndex() + (hasCopySlice() ? 1 : 0); }
    // The layout at the configured scale, shrunk by fitFactor.
    PickerLayout layout() const {
        return PickerLayout(sliceCount(), config.pickerScale).reduced(fitFactor);
    }

    bool operator==(const PickerSession &) const = default;
};
