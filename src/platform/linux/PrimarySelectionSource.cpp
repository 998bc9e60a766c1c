#include "platform/linux/PrimarySelectionSource.h"

#include "platform/linux/X11SelectionThread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

PrimarySelectionSource::PrimarySelectionSource(X11SelectionThread *reader, QObject *parent)
    : QObject(parent), reader_(reader) {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::changed, this, [this, clipboard](QClipboard::Mode mode) {
        // Vorlotap's own writes (a clipboard put back after a copy) are not the user's.
        if (mode == QClipboard::Selection && !clipboard->ownsSelection())
            latest_ = Latest::selection;
        else if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            latest_ = Latest::clipboard;
    });
}

void PrimarySelectionSource::readSelectedText(
    std::function<void(const std::optional<QString> &)> done) {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) {
        done(std::nullopt);
        return;
    }
    // A selection of Vorlotap's own is at hand without asking anyone.
    if (!reader_ || !reader_->isOpen() || clipboard->ownsSelection()) {
        done(toolkitText());
        return;
    }
    reader_->read("PRIMARY", X11SelectionThread::Contents::text,
                  [done](const std::optional<Pasteboard::Item> &item) {
                      done(X11SelectionThread::plainText(item));
                  });
}

std::optional<QString> PrimarySelectionSource::toolkitText() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}
