#pragma once

#include <QObject>
#include <QString>

class URLEventHandler;

// The text entry that stands in for a Services menu entry (`vorlotap --text`): the text reaches
// the link handler, which routes its first web link or says that there is none.
class PlainTextLinkService : public QObject {
    Q_OBJECT
public:
    explicit PlainTextLinkService(URLEventHandler &handler, QObject *parent = nullptr);

    // Returns at once; the text is handled next on the main thread. Nothing is reported back.
    void openWithVorlotap(const QString &pasteboardText);

private:
    URLEventHandler &handler_;
};
