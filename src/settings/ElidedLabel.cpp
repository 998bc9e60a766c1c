#include "settings/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

namespace {

QString onOneLine(QString text) {
    for (const QChar breaking : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator),
                                 QChar(QChar::ParagraphSeparator)})
        text.replace(breaking, u' ');
    return text;
}

} // namespace

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text) {
    if (text == full)
        return;
    full = text;
    elide();
}

bool ElidedLabel::isElided() const {
    return QLabel::text() != onOneLine(full);
}

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(onOneLine(full)), fontMetrics().height()) +
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide() {
    const int room = contentsRect().width();
    setText(QFontMetrics(font()).elidedText(onOneLine(full), Qt::ElideRight, qMax(0, room)));
}
