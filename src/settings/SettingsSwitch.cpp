#include "settings/SettingsSwitch.h"

#include "settings/SwitchAccessibility.h"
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
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (label.isEmpty())
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::toggled, this, [this] { update(); });
    SwitchAccessibility::expose(this);
}

QFont SettingsSwitch::labelFont() const {
    return corvelFont(12.5, QFont::Normal, CorvelFontDesign::rounded, logicalDpiY());
}

QSize SettingsSwitch::sizeHint() const {
    if (text().isEmpty())
        return QSize(qCeil(trackWidth) + 2, qCeil(trackHeight) + 2);
    const QFontMetricsF metrics(labelFont(), this);
    return QSize(qCeil(trackWidth + labelSpacing + metrics.horizontalAdvance(text())) + 2,
                 qCeil(std::max(trackHeight, metrics.height())) + 2);
}

bool SettingsSwitch::hitButton(const QPoint &position) const {
    return rect().contains(position);
}

void SettingsSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF track(1, (height() - trackHeight) / 2, trackWidth, trackHeight);
    const double radius = trackHeight / 2;
    if (isChecked()) {
        QLinearGradient fill(track.topLeft(), track.topRight());
        fill.setColorAt(0, CorvelPalette::cyan());
        fill.setColorAt(1, CorvelPalette::violet());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
    } else {
        painter.setPen(QPen(CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.3), 1));
        painter.setBrush(CorvelPalette::withOpacity(CorvelPalette::panel(), 0.9));
    }
    painter.drawRoundedRect(track, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.9), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
    const double knob = trackHeight - 4;
    const double knobX = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? CorvelPalette::ink() : CorvelPalette::ice());
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knob, knob));
    if (!text().isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(CorvelPalette::text());
        painter.drawText(QRectF(track.right() + labelSpacing, 0,
                                width() - track.right() - labelSpacing, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}
