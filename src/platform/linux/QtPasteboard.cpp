#include "platform/linux/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QtPasteboard::QtPasteboard(QObject *parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            [this](QClipboard::Mode mode) {
                if (mode == QClipboard::Clipboard)
                    ++changes_;
            });
}

QList<Pasteboard::Item> QtPasteboard::items() const {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || data->formats().isEmpty())
        return {};
    Item item;
    for (const QString &format : data->formats()) {
        const QByteArray bytes = data->data(format);
        if (!bytes.isNull())
            item.insert(format, bytes);
    }
    return {item};
}

void QtPasteboard::writeItems(const QList<Item> &items) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    if (items.isEmpty())
        return;
    auto *data = new QMimeData;
    for (auto it = items.first().cbegin(); it != items.first().cend(); ++it)
        data->setData(it.key(), it.value());
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

std::optional<QString> QtPasteboard::string() const {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}
