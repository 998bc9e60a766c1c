#pragma once

#include "platform/Pasteboard.h"

// A clipboard in memory. Plain text lives under "text/plain".
class FakePasteboard : public Pasteboard {
public:
    QList<Item> contents;
    int changes = 0;

    QList<Item> items() const override { return contents; }
    void writeItems(const QList<Item> &items) override {
        contents = items;
        ++changes;
    }
    std::optional<QString> string() const override {
        if (contents.isEmpty() || !contents.first().contains(QStringLiteral("text/plain")))
            return std::nullopt;
        return QString::fromUtf8(contents.first().value(QStringLiteral("text/plain")));
    }
    int changeCount() const override { return changes; }

    // Another application copies a text.
    void copyText(const QString &text) {
        writeItems({{{QStringLiteral("text/plain"), text.toUtf8()}}});
    }
};
