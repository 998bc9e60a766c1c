#pragma once

#include "links/Link.h"

#include <QList>
#include <QStringList>
#include <optional>

// The links an instance holds that have not opened yet: the one on the picker, then those waiting
// behind it, oldest first. The log names each by its place, never by its text.
struct UnopenedLinks {
    std::optional<Link> onPicker;
    QList<Link> waiting;

    bool isEmpty() const { return !onPicker && waiting.isEmpty(); }
    // The picker's link first, then the waiting ones in order.
    QList<Link> all() const;
    // The place of each of all(), in the same order: "the link on the picker", "waiting link 1
    // of 2", ...
    QStringList places() const;
};
