#include "settings/SettingsSwitch.h"

#include "settings/SwitchDrawing.h"
#include "theme/ButtonAccessibility.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr double trackWidth = 30;
constexpr double trackHeight = 17;
constexpr double labelSpacing = 8;
} // namespace

SettingsSwitch::SettingsSwitch(const QString &label, QWidget *parent) : QAbstractButton(parent) {
    ButtonAccessibility::expose(this, QAccessible::CheckBox);
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (label.isEmpty())
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::toggled, this, [this] { update(); });
}

QFont SettingsSwitch::labelFont() const {
    return corvelFont(12.5, QFont::Normal, CorvelFontDesign::rounded, logicalDpiY());
}

QSize SettingsSwitch::sizeHint() const {
    const int ring = qCeil(2 * SwitchDrawing::ringMargin);
    if (text().isEmpty())
        return QSize(qCeil(trackWidth) + ring, qCeil(trackHeight) + ring);
    const QFontMetricsF metrics(labelFont(), this);
    return QSize(qCeil(trackWidth + labelSpacing + metrics.horizontalAdvance(text())) + ring,
                 qCeil(std::max(trackHeight + ring, metrics.height())));
}

bool SettingsSwitch::hitButton(const QPoint &position) const {
    return rect().contains(position);
}

void SettingsSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF track(SwitchDrawing::ringMargin, (height() - trackHeight) / 2, trackWidth,
                       trackHeight);
    SwitchDrawing::paint(painter, *this, track);
    if (text().isEmpty())
        return;
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.setFont(labelFont());
    painter.setPen(CorvelPalette::text());
    painter.drawText(
        QRectF(track.right() + labelSpacing, 0, width() - track.right() - labelSpacing, height()),
        Qt::AlignLeft | Qt::AlignVCenter, text());
}
