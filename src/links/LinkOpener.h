#pragma once

#include "links/Link.h"
#include "model/BrowserTarget.h"

#include <QList>

// The link opener as its callers (link handler, picker) see it. BrowserLauncher is the real one.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;

    // Opens the link with the target, following the whole fallback chain on failure.
    virtual void open(const Link &link, const BrowserTarget &target) = 0;
    // The safe default browser: used when there is no target at all.
    virtual void openInSafeFallback(const Link &link) = 0;

    // The same for a link that another program has just handed over; `senderLineage` names that
    // program and the processes it comes from. The real opener first makes sure that it is not
    // coming back from its own launch of a moment before.
    virtual void openArrived(const Link &link, const BrowserTarget &target,
                             const QList<qint64> &senderLineage) {
        Q_UNUSED(senderLineage);
        open(link, target);
    }
    virtual void openArrivedInSafeFallback(const Link &link, const QList<qint64> &senderLineage) {
        Q_UNUSED(senderLineage);
        openInSafeFallback(link);
    }
};
