#pragma once

#include "platform/Pasteboard.h"

#include <QTimer>

// A clipboard in memory. Plain text lives under "text/plain". Reads answer at once, or, with
// `answersLater`, on a later turn of the event loop with what it holds then, as a real owner does.
class FakePasteboard : public Pasteboard {
public:
    QList<Item> contents;
    int changes = 0;
    bool answersLater = false;

    void readItems(std::function<void(const QList<Item> &)> done) override {
        answer([this, done] { done(contents); });
    }
    void writeItems(const QList<Item> &items) override {
        contents = items;
        ++changes;
    }
    void readString(std::function<void(const std::optional<QString> &)> done) override {
        answer([this, done] { done(string()); });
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

private:
    void answer(const std::function<void()> &reply) {
        if (answersLater)
            QTimer::singleShot(0, reply);
        else
            reply();
    }
};
