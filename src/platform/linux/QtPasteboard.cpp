#include "platform/linux/QtPasteboard.h"

#include "platform/linux/X11SelectionThread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QtPasteboard::QtPasteboard(X11SelectionThread *reader, QObject *parent)
    : QObject(parent), reader_(reader) {
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            [this](QClipboard::Mode mode) {
                if (mode == QClipboard::Clipboard)
                    ++changes_;
            });
}

void QtPasteboard::readItems(std::function<void(const QList<Item> &)> done) {
    if (readsThroughToolkit()) {
        done(toolkitItems());
        return;
    }
    reader_->read("CLIPBOARD", X11SelectionThread::Contents::everything,
                  [done](const std::optional<Item> &item) {
                      done(item && !item->isEmpty() ? QList<Item>{*item} : QList<Item>());
                  });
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

void QtPasteboard::readString(std::function<void(const std::optional<QString> &)> done) {
    if (readsThroughToolkit()) {
        done(toolkitString());
        return;
    }
    reader_->read(
        "CLIPBOARD", X11SelectionThread::Contents::text,
        [done](const std::optional<Item> &item) { done(X11SelectionThread::plainText(item)); });
}

bool QtPasteboard::readsThroughToolkit() const {
    return !reader_ || !reader_->isOpen() || QGuiApplication::clipboard()->ownsClipboard();
}

QList<Pasteboard::Item> QtPasteboard::toolkitItems() {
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

std::optional<QString> QtPasteboard::toolkitString() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}
