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
    if (!access_.isTrusted(false)) {
        readCopiedOrClipboard(std::move(done));
        return;
    }
    const QPointer<SelectionReader> self(this);
    axSelectedText([self, done](const std::optional<QString> &selectedText) {
        if (!self)
            return;
        if (const std::optional<QString> selected = nonBlankTrimmed(selectedText))
            self->weighAgainstClipboard(*selected, done);
        else
            self->readCopiedOrClipboard(done);
    });
}

void SelectionReader::weighAgainstClipboard(const QString &selected,
                                            std::function<void(const QString &)> done) {
    const QPointer<SelectionReader> self(this);
    pasteboard_.readString([self, selected, done](const std::optional<QString> &clipboard) {
        if (!self)
            return;
        if (self->selection_.latest() == SelectionSource::Latest::clipboard)
            done(meantText(clipboard, selected));
        else
            done(meantText(selected, clipboard));
    });
}

void SelectionReader::readCopiedOrClipboard(std::function<void(const QString &)> done) {
    const QPointer<SelectionReader> self(this);
    copySelectionWithCommandC([self, done](const std::optional<QString> &copied) {
        if (!self)
            return;
        self->pasteboard_.readString([copied, done](const std::optional<QString> &clipboard) {
            if (const std::optional<QString> text = nonBlankTrimmed(copied))
                done(meantText(text, clipboard));
            else
                done(clipboard.value_or(QString()));
        });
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

void SelectionReader::axSelectedText(std::function<void(const std::optional<QString> &)> done) {
    selection_.readSelectedText(std::move(done));
}

void SelectionReader::copySelectionWithCommandC(
    std::function<void(const std::optional<QString> &)> done) {
    const QPointer<SelectionReader> self(this);
    snapshotPasteboard(pasteboard_, [self, done](const QList<Pasteboard::Item> &snapshot) {
        if (!self)
            return;
        const int changeCount = self->pasteboard_.changeCount();
        self->copyKeystroke_.postCopy([self, snapshot, changeCount, done](bool posted) {
            if (!self)
                return;
            if (!posted)
                qCWarning(lcSelection, "Couldn't create ⌘C events");
            self->pollForCopy(0, changeCount, snapshot, done);
        });
    });
}

void SelectionReader::pollForCopy(int polls, int changeCount,
                                  const QList<Pasteboard::Item> &snapshot,
                                  const std::function<void(const std::optional<QString> &)> &done) {
    QTimer::singleShot(pollIntervalMs, this, [this, polls, changeCount, snapshot, done] {
        if (pasteboard_.changeCount() != changeCount) {
            const QPointer<SelectionReader> self(this);
            pasteboard_.readString([self, snapshot, done](const std::optional<QString> &copied) {
                if (!self)
                    return;
                restorePasteboard(self->pasteboard_, snapshot);
                done(copied);
            });
        } else if (polls + 1 < maximumPolls) {
            pollForCopy(polls + 1, changeCount, snapshot, done);
        } else {
            done(std::nullopt); // nothing was copied, so nothing needs restoring
        }
    });
}

void SelectionReader::snapshotPasteboard(
    Pasteboard &pasteboard, std::function<void(const QList<Pasteboard::Item> &)> done) {
    pasteboard.readItems(std::move(done));
}

void SelectionReader::restorePasteboard(Pasteboard &pasteboard,
                                        const QList<Pasteboard::Item> &snapshot) {
    pasteboard.writeItems(snapshot);
}
