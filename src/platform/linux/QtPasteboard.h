#pragma once

#include "platform/Pasteboard.h"

#include <QObject>

class X11SelectionThread;

// The desktop clipboard (CLIPBOARD, not the primary selection): read on the selection thread, so
// that a program that hangs while holding it keeps no one waiting, and written through
// QClipboard. X11 has one item per clipboard; its change count follows every change of owner or
// contents.
class QtPasteboard : public QObject, public Pasteboard {
public:
    // Without an open `reader` (Qt not on X11) the toolkit reads the clipboard.
    explicit QtPasteboard(X11SelectionThread *reader, QObject *parent = nullptr);

    void readItems(std::function<void(const QList<Item> &)> done) override;
    void writeItems(const QList<Item> &items) override;
    void readString(std::function<void(const std::optional<QString> &)> done) override;
    int changeCount() const override { return changes_; }

private:
    // Whether the toolkit has the clipboard at hand: its own, or any clipboard off X11.
    bool readsThroughToolkit() const;
    static QList<Item> toolkitItems();
    static std::optional<QString> toolkitString();

    X11SelectionThread *reader_;
    int changes_ = 0;
};
