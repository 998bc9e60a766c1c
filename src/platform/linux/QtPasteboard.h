#pragma once

#include "platform/Pasteboard.h"

#include <QObject>

// The desktop clipboard (CLIPBOARD, not the primary selection) through QClipboard. X11 has one
// item per clipboard; its change count follows every change of owner or contents.
class QtPasteboard : public QObject, public Pasteboard {
public:
    explicit QtPasteboard(QObject *parent = nullptr);

    QList<Item> items() const override;
    void writeItems(const QList<Item> &items) override;
    std::optional<QString> string() const override;
    int changeCount() const override { return changes_; }

private:
    int changes_ = 0;
};
