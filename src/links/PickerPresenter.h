#pragma once

#include "links/Link.h"
#include "model/AppConfig.h"

#include <QList>

// The picker as the link handler sees it. RadialPickerController is the real one; the link
// handler never depends on the UI library.
class PickerPresenter {
public:
    virtual ~PickerPresenter() = default;

    // Shows the picker for a link; the configuration is the session's snapshot.
    virtual void present(const Link &link, const QList<BrowserTarget> &targets,
                         const AppConfig &snapshot) = 0;
    // True while a picker session is on screen.
    virtual bool hasSession() const = 0;
};
