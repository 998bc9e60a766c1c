#pragma once

#include "platform/Pasteboard.h"

// A clipboard in memory. Plain text lives under "text/plain".
class FakePasteboard : public Pasteboard {
public:
    QList<Item> contents;
    int changes = 0;

    void readItems(std::function<void(const QList<Item> &)> done) override { done(contents); }
    void writeItems(const QList<Item> &items) override {
        contents = items;
        ++changes;
    }
    void readString(std::function<void(const std::optional<QString> &)> done) override {
        done(string());
    }
    int changeCount() const override { return changes; }

    std::optional<QString> string() const {
        if (contents.isEmpty() || !contents.first().contains(QStringLiteral("text/plain")))
            return std::nullopt;
        return QString::fromUtf8(contents.first().value(QStringLiteral("text/plain")));
    }

    // Another application copies a text.
    void copyText(const QString &text) {
        writeItems({{{QStringLiteral("text/plain"), text.toUtf8()}}});
    }
};
