#pragma once

#include "links/Link.h"
#include "model/AppConfig.h"

#include <QImage>
#include <QList>
#include <functional>

// The picker as the link handler sees it. RadialPickerController is the real one; the link
// handler never depends on the UI library.
class PickerPresenter {
public:
    // The icon of a target's slice (the store's icon for the target).
    using IconProvider = std::function<QImage(const BrowserTarget &)>;

    virtual ~PickerPresenter() = default;

    // Shows the picker for a link; the configuration is the session's snapshot. A preview looks
    // the same but opens, copies and falls back to nothing. A session still on screen is
    // replaced.
    virtual void present(const Link &link, const QList<BrowserTarget> &targets,
                         const AppConfig &snapshot, const IconProvider &icons = {},
                         bool preview = false) = 0;
    // True while a picker session is on screen.
    virtual bool hasSession() const = 0;

    // Called after every session that ends by a choice, a copy or a cancel; a replaced session
    // gets no call (the new session holds the queue). The link handler drains its queue here.
    virtual void setOnFinished(std::function<void()> callback) = 0;
    // Called with the link of a replaced session that nothing would open (no fallback on
    // cancel), so that the link handler puts it back at the head of its queue.
    virtual void setOnReplacedLink(std::function<void(const Link &)> callback) = 0;
};
