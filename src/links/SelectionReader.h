#pragma once

#include "platform/Pasteboard.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AccessibilityAccess;
class CopyKeystroke;
class SelectionSource;

// Reads the text the user selected in whatever application is in front, without its help: the
// selection itself, else a synthesized copy whose clipboard change is read and then undone, else
// the clipboard as it is.
class SelectionReader : public QObject {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 10;
    static constexpr int maximumPolls = 20; // 200 ms in all

    SelectionReader(AccessibilityAccess &access, SelectionSource &selection, Pasteboard &pasteboard,
                    CopyKeystroke &copyKeystroke, QObject *parent = nullptr);

    // `done` gets the trimmed selected or copied text, else the clipboard's text untouched, else
    // the empty text. Of a selection and the clipboard it takes the one the user set last, unless
    // only the other holds a link. Runs on the main thread; the event loop keeps running
    // meanwhile.
    void readSelectionOrClipboard(std::function<void(const QString &)> done);

    void axSelectedText(std::function<void(const std::optional<QString> &)> done);
    // `done` gets the copied text (none when the clipboard did not change in time); the clipboard
    // holds again what it held before.
    void copySelectionWithCommandC(std::function<void(const std::optional<QString> &)> done);

    static void snapshotPasteboard(Pasteboard &pasteboard,
                                   std::function<void(const QList<Pasteboard::Item> &)> done);
    static void restorePasteboard(Pasteboard &pasteboard, const QList<Pasteboard::Item> &snapshot);

private:
    // Of a selected text and the clipboard, the one the user set last, unless only the other
    // holds a link.
    void weighAgainstClipboard(const QString &selected, std::function<void(const QString &)> done);
    // The copied text, weighed against the clipboard, else the clipboard's text untouched.
    void readCopiedOrClipboard(std::function<void(const QString &)> done);
    // `latest` when it holds a link or `other` holds none; else `other`. A blank `latest` gives
    // `other` (or the empty text).
    static QString meantText(const std::optional<QString> &latest,
                             const std::optional<QString> &other);
    void pollForCopy(int polls, int changeCount, const QList<Pasteboard::Item> &snapshot,
                     const std::function<void(const std::optional<QString> &)> &done);

    AccessibilityAccess &access_;
    SelectionSource &selection_;
    Pasteboard &pasteboard_;
    CopyKeystroke &copyKeystroke_;
};
