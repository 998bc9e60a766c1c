#include "settings/TargetRowWidget.h"

#include "settings/CorvelSwitch.h"
#include "settings/ElidedLabel.h"
#include "settings/SettingsText.h"
#include "settings/TargetsPaneModel.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
constexpr int iconSide = 28;

QPixmap roundedIcon(const QImage &image, double opacity, double devicePixelRatio) {
    QPixmap pixmap(QSize(iconSide, iconSide) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    if (image.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, iconSide, iconSide), 6, 6);
    painter.setClipPath(clip);
    painter.setOpacity(opacity);
    const QSizeF fitted = QSizeF(image.size()).scaled(iconSide, iconSide, Qt::KeepAspectRatio);
    painter.drawImage(
        QRectF(QPointF((iconSide - fitted.width()) / 2, (iconSide - fitted.height()) / 2), fitted),
        image);
    return pixmap;
}

// What a screen reader says for the row, as one item: its place on the circle, the name, the
// detail line and whether the target is shown.
QString spokenText(const TargetRowWidget::Content &content, const QString &shownName) {
    QStringList parts;
    if (content.position)
        parts.append(QStringLiteral("Position %1").arg(*content.position));
    parts.append(shownName);
    if (!content.detail.isEmpty())
        parts.append(content.detail);
    parts.append(content.target.isEnabled ? QStringLiteral("shown on the corvel")
                                          : QStringLiteral("hidden from the corvel"));
    return parts.join(QStringLiteral(", "));
}

} // namespace

TargetRowWidget::TargetRowWidget(std::function<void(const QString &, bool)> onShownToggled,
                                 QWidget *parent)
    : QWidget(parent), badge(new QLabel(this)), icon(new QLabel(this)), name(new ElidedLabel(this)),
      detail(new ElidedLabel(this)), toggle(new CorvelSwitch(CorvelSwitch::Size::mini, this)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(10);
    badge->setFixedWidth(16);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(corvelFont(11, QFont::Bold, CorvelFontDesign::monospaced, logicalDpiY()));
    row->addWidget(badge);
    icon->setFixedSize(iconSide, iconSide);
    row->addWidget(icon);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    name->setFont(corvelFont(13, QFont::Medium, CorvelFontDesign::rounded, logicalDpiY()));
    detail->setFont(corvelFont(SettingsText::captionSize, QFont::Normal, CorvelFontDesign::rounded,
                               logicalDpiY()));
    SettingsText::setColor(detail, CorvelPalette::muted());
    texts->addWidget(name);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    row->addWidget(toggle, 0, Qt::AlignVCenter);

    // Presses on the row fall through to the list, which selects and drags it.
    for (QWidget *part : {static_cast<QWidget *>(badge), static_cast<QWidget *>(icon),
                          static_cast<QWidget *>(name), static_cast<QWidget *>(detail)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(toggle, &QAbstractButton::clicked, this, [this, onShownToggled](bool checked) {
        const QString id = shownContent.target.id;
        onShownToggled(id, checked);
    });
}

void TargetRowWidget::setContent(const Content &content) {
    using namespace CorvelPalette;
    shownContent = content;
    const BrowserTarget &target = content.target;
    const auto badgeValue = TargetsPaneModel::badge(content.position);
    badge->setText(badgeValue.text);
    badge->setToolTip(badgeValue.tooltip);
    SettingsText::setColor(badge, badgeValue.onCorvel ? cyan() : withOpacity(muted(), 0.5));
    icon->setPixmap(roundedIcon(content.icon, target.isEnabled ? 1 : 0.4, devicePixelRatioF()));
    // Elided to one line each; the full texts stay in the tooltip.
    const QString shownName = TargetsPaneModel::displayName(target);
    name->setFullText(shownName);
    SettingsText::setColor(name, target.isEnabled ? text() : muted());
    detail->setFullText(content.detail);
    setToolTip(shownName + u'\n' + content.detail);
    {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(target.isEnabled);
    }
    toggle->setToolTip(target.isEnabled ? QStringLiteral("Shown on the corvel")
                                        : QStringLiteral("Hidden from the corvel"));
    toggle->setAccessibleName(QStringLiteral("Show %1 on the corvel").arg(shownName));
    setAccessibleName(spokenText(content, shownName));
    update();
}

bool TargetRowWidget::event(QEvent *event) {
    // The badge lets presses through to the list, so its tooltip is the row's to show.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (badge->geometry().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), badge->toolTip(), this, badge->geometry());
            return true;
        }
    }
    return QWidget::event(event);
}

void TargetRowWidget::paintEvent(QPaintEvent *) {
    using namespace CorvelPalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shownContent.selected ? withOpacity(cyan(), 0.14)
                                           : withOpacity(panel(), 0.35));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 8, 8);
}
