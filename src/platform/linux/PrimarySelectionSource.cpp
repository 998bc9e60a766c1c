#include "platform/linux/PrimarySelectionSource.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

std::optional<QString> PrimarySelectionSource::selectedText() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return std::nullopt;
    const QMimeData *data = clipboard->mimeData(QClipboard::Selection);
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}
