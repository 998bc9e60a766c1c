#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Collects the log messages written while it lives (all categories), then restores the handler
// that was there before. One at a time.
class LogCapture {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture() {
        messages().clear();
        previous_ = qInstallMessageHandler(&LogCapture::record);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QList<Message> &all() const { return messages(); }
    bool contains(const QString &category, const QString &fragment) const {
        for (const Message &message : messages()) {
            if (message.category == category && message.text.contains(fragment))
                return true;
        }
        return false;
    }

private:
    static QList<Message> &messages() {
        static QList<Message> list;
        return list;
    }
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text) {
        messages().append({type, QString::fromUtf8(context.category), text});
    }

    QtMessageHandler previous_ = nullptr;
};
