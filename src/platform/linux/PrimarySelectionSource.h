#pragma once

#include "platform/SelectionSource.h"

#include <QObject>

class X11SelectionThread;

// The X11 PRIMARY selection: what the user last selected in any application, read on the
// selection thread so that a program that hangs while holding it keeps no one waiting. Which of
// it and the clipboard changed last is learnt from the X server's selection owner notifications
// (XFixes, which Qt follows for both), in the order the server made the changes; changes
// Vorlotap makes itself do not count.
class PrimarySelectionSource : public QObject, public SelectionSource {
public:
    // Without an open `reader` (Qt not on X11) the toolkit reads the selection.
    explicit PrimarySelectionSource(X11SelectionThread *reader, QObject *parent = nullptr);

    void readSelectedText(std::function<void(const std::optional<QString> &)> done) override;
    Latest latest() const override { return latest_; }

private:
    static std::optional<QString> toolkitText();

    X11SelectionThread *reader_;
    Latest latest_ = Latest::unknown;
};
