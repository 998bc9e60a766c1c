#include "settings/SettingsText.h"

#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"

#include <QLabel>

namespace SettingsText {

QLabel *label(const QString &text, double size, QFont::Weight weight, const QColor &color,
              bool wraps, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(corvelFont(size, weight, CorvelFontDesign::rounded, label->logicalDpiY()));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    setColor(label, color);
    return label;
}

QLabel *caption(const QString &text, QWidget *parent) {
    return label(text, captionSize, QFont::Normal, CorvelPalette::muted(), true, parent);
}

void setColor(QLabel *label, const QColor &color) {
    QPalette palette = label->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace SettingsText
