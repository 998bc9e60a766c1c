#include "links/SelectionReader.h"

#include "links/LinkParsing.h"
#include "platform/AccessibilityAccess.h"
#include "platform/CopyKeystroke.h"
#include "platform/Log.h"
#include "platform/SelectionSource.h"

#include <QPointer>
#include <QTimer>

namespace {

std::optional<QString> nonBlankTrimmed(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

SelectionReader::SelectionReader(AccessibilityAccess &access, SelectionSource &selection,
                                 Pasteboard &pasteboard, CopyKeystroke &copyKeystroke,
                                 QObject *parent)
    : QObject(parent), access_(access), selection_(selection), pasteboard_(pasteboard),
      copyKeystroke_(copyKeystroke) {}

// The text the user means is the one set last, selected or copied; when that one holds no link,
// the other is tried before the user hears that there is none.
void SelectionReader::readSelectionOrClipboard(std::function<void(const QString &)> done) {
    if (access_.isTrusted(false)) {
        if (const std::optional<QString> selected = nonBlankTrimmed(axSelectedText())) {
            const std::optional<QString> clipboard = pasteboard_.string();
            if (selection_.latest() == SelectionSource::Latest::clipboard)
                done(meantText(clipboard, selected));
            else
                done(meantText(selected, clipboard));
            return;
        }
    }
    copySelectionWithCommandC([this, done](const std::optional<QString> &copied) {
        const std::optional<QString> clipboard = pasteboard_.string();
        if (const std::optional<QString> text = nonBlankTrimmed(copied)) {
            done(meantText(text, clipboard));
            return;
        }
        done(clipboard.value_or(QString()));
    });
}

QString SelectionReader::meantText(const std::optional<QString> &latest,
                                   const std::optional<QString> &other) {
    if (!nonBlankTrimmed(latest))
        return other.value_or(QString());
    if (!LinkParsing::firstWebLink(*latest) && other && LinkParsing::firstWebLink(*other))
        return *other;
    return *latest;
}

std::optional<QString> SelectionReader::axSelectedText() {
    return selection_.selectedText();
}

void SelectionReader::copySelectionWithCommandC(
    std::function<void(const std::optional<QString> &)> done) {
    const QList<Pasteboard::Item> snapshot = snapshotPasteboard(pasteboard_);
    const int changeCount = pasteboard_.changeCount();
    const QPointer<SelectionReader> self(this);
    copyKeystroke_.postCopy([self, snapshot, changeCount, done](bool posted) {
        if (!self)
            return;
        if (!posted)
            qCWarning(lcSelection, "Couldn't create ⌘C events");
        self->pollForCopy(0, changeCount, snapshot, done);
    });
}

void SelectionReader::pollForCopy(int polls, int changeCount,
                                  const QList<Pasteboard::Item> &snapshot,
                                  const std::function<void(const std::optional<QString> &)> &done) {
    QTimer::singleShot(pollIntervalMs, this, [this, polls, changeCount, snapshot, done] {
        if (pasteboard_.changeCount() != changeCount) {
            const std::optional<QString> copied = pasteboard_.string();
            restorePasteboard(pasteboard_, snapshot);
            done(copied);
        } else if (polls + 1 < maximumPolls) {
            pollForCopy(polls + 1, changeCount, snapshot, done);
        } else {
            done(std::nullopt); // nothing was copied, so nothing needs restoring
        }
    });
}

QList<Pasteboard::Item> SelectionReader::snapshotPasteboard(const Pasteboard &pasteboard) {
    return pasteboard.items();
}

void SelectionReader::restorePasteboard(Pasteboard &pasteboard,
                                        const QList<Pasteboard::Item> &snapshot) {
    pasteboard.writeItems(snapshot);
}
