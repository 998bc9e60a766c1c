#pragma once

#include "platform/SelectionSource.h"

#include <QTimer>

// A selection in memory; with `answersLater`, reads answer on a later turn of the event loop.
class FakeSelectionSource : public SelectionSource {
public:
    std::optional<QString> selection;
    Latest latestSet = Latest::unknown;
    int reads = 0;
    bool answersLater = false;

    Latest latest() const override { return latestSet; }

    void readSelectedText(std::function<void(const std::optional<QString> &)> done) override {
        ++reads;
        if (answersLater)
            QTimer::singleShot(0, [this, done] { done(selection); });
        else
            done(selection);
    }
};
