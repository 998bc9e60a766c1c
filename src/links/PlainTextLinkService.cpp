#include "links/PlainTextLinkService.h"

#include "links/URLEventHandler.h"

#include <QPointer>
#include <QTimer>

PlainTextLinkService::PlainTextLinkService(URLEventHandler &handler, QObject *parent)
    : QObject(parent), handler_(handler) {}

void PlainTextLinkService::openWithVorlotap(const QString &pasteboardText) {
    const QPointer<URLEventHandler> handler(&handler_);
    QTimer::singleShot(0, this, [handler, pasteboardText] {
        if (handler)
            handler->handlePlainText(pasteboardText);
    });
}
