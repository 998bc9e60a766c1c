#include "platform/linux/PrimarySelectionSource.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

PrimarySelectionSource::PrimarySelectionSource(QObject *parent) : QObject(parent) {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::changed, this, [this, clipboard](QClipboard::Mode mode) {
        // Vorlotap's own writes (a clipboard put back after a copy) are not the user's.
        if (mode == QClipboard::Selection && !clipboard->ownsSelection())
            latest_ = Latest::selection;
        else if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            latest_ = Latest::clipboard;
    });
}

std::optional<QString> PrimarySelectionSource::selectedText() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return std::nullopt;
    const QMimeData *data = clipboard->mimeData(QClipboard::Selection);
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}
