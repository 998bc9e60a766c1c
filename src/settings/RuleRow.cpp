#include "settings/RuleRow.h"

#include "settings/ElidedLabel.h"
#include "settings/RuleTexts.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsText.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The list view hands its own text colour to the widgets of its rows; a style sheet on the
// label keeps the row's colour.
void setTextColor(QLabel *label, const QColor &color) {
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

} // namespace

RuleRow::RuleRow(QWidget *parent)
    : QWidget(parent), pattern_(new ElidedLabel), target_(new ElidedLabel),
      switch_(new SettingsSwitch) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 3 + 4, 10, 3 + 4);
    row->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    pattern_->setFont(corvelFont(12, QFont::DemiBold, CorvelFontDesign::monospaced));
    target_->setFont(corvelFont(SettingsText::captionSize, QFont::Normal));
    texts->addWidget(pattern_);
    texts->addWidget(target_);
    row->addLayout(texts, 1);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    switch_->setToolTip(QStringLiteral("Enabled"));
    connect(switch_, &SettingsSwitch::clicked, this, &RuleRow::enabledToggled);
}

void RuleRow::showRule(const RoutingRule &rule, const AppConfig &config, bool selected) {
    selected_ = selected;
    pattern_->setFullText(RuleTexts::patternText(rule));
    setTextColor(pattern_, rule.isEnabled ? CorvelPalette::ice() : CorvelPalette::muted());
    const std::optional<QString> name = RuleTexts::targetName(config, rule);
    missing_ = !name;
    target_->setFullText(QStringLiteral("↳ ") + name.value_or(RuleTexts::missingTargetText()));
    setTextColor(target_, missing_ ? CorvelPalette::magenta() : CorvelPalette::muted());
    // A screen reader hears the row as one item.
    setAccessibleName(
        QStringLiteral("%1, %2, %3")
            .arg(patternShown(),
                 missing_ ? RuleTexts::missingTargetText() : QStringLiteral("opens in ") + *name,
                 rule.isEnabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    switch_->setAccessibleName(QStringLiteral("Enable rule for %1").arg(patternShown()));
    const QSignalBlocker blocker(switch_);
    switch_->setChecked(rule.isEnabled);
    update();
}

QString RuleRow::patternShown() const {
    return pattern_->fullText();
}

QString RuleRow::targetShown() const {
    return target_->fullText().mid(2);
}

void RuleRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected_ ? CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.14)
                               : CorvelPalette::withOpacity(CorvelPalette::panel(), 0.35));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 8, 8);
}
