#pragma once

#include "platform/SelectionSource.h"

#include <QObject>

// The X11 PRIMARY selection: what the user last selected in any application. Which of it and the
// clipboard changed last is learnt from the X server's selection owner notifications (XFixes,
// which Qt follows for both), in the order the server made the changes; changes Vorlotap makes
// itself do not count.
class PrimarySelectionSource : public QObject, public SelectionSource {
public:
    explicit PrimarySelectionSource(QObject *parent = nullptr);

    std::optional<QString> selectedText() override;
    Latest latest() const override { return latest_; }

private:
    Latest latest_ = Latest::unknown;
};
