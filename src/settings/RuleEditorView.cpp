#include "settings/RuleEditorView.h"

#include "model/ConfigStore.h"
#include "settings/ElidedChoice.h"
#include "settings/RuleListEdits.h"
#include "settings/RuleTexts.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsText.h"
#include "settings/TextFieldAccessibility.h"
#include "settings/WheelNeedsFocus.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelSectionHeader.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int labelWidth = 78;
constexpr int fieldIndent = 88;

void setTextKeepingCursor(QLineEdit *field, const QString &text) {
    if (field->text() != text)
        field->setText(text);
}

} // namespace

RuleEditorView::RuleEditorView(ConfigStore &store, const QString &ruleID, QWidget *parent)
    : CorvelCard(14, parent), store_(store), ruleID_(ruleID), host_(new QLineEdit),
      caption_(SettingsText::caption(QString())), target_(new ElidedChoice), note_(new QLineEdit),
      enabled_(new SettingsSwitch(QStringLiteral("Enabled"))),
      warning_(SettingsText::caption(RuleTexts::hiddenTargetWarning())) {
    TextFieldAccessibility::expose(host_);
    TextFieldAccessibility::expose(note_);
    QVBoxLayout *stack = contentLayout();
    stack->setSpacing(10);
    stack->addWidget(new CorvelSectionHeader(QStringLiteral("Rule"),
                                             QStringLiteral("slider.horizontal.below.rectangle")));

    host_->setFont(corvelFont(12, QFont::Medium, CorvelFontDesign::monospaced));
    host_->setPlaceholderText(RuleListEdits::placeholderHost());
    host_->setClearButtonEnabled(false);
    stack->addWidget(labelled(QStringLiteral("Host"), host_));
    stack->addWidget(indented(caption_));
    WheelNeedsFocus::guard(target_);
    stack->addWidget(labelled(QStringLiteral("Open in"), target_));
    note_->setPlaceholderText(QStringLiteral("Optional"));
    stack->addWidget(labelled(QStringLiteral("Note"), note_));
    stack->addWidget(indented(enabled_));
    SettingsText::setColor(warning_, CorvelPalette::magenta());
    stack->addWidget(indented(warning_));

    connect(host_, &QLineEdit::textEdited, this, [this](const QString &text) {
        store_.update([&](AppConfig &config) { RuleListEdits::setPattern(config, ruleID_, text); });
    });
    connect(note_, &QLineEdit::textEdited, this, [this](const QString &text) {
        store_.update([&](AppConfig &config) { RuleListEdits::setNote(config, ruleID_, text); });
    });
    connect(target_, &QComboBox::activated, this, [this](int index) {
        const QString targetID = target_->itemData(index).toString();
        store_.update(
            [&](AppConfig &config) { RuleListEdits::setTargetID(config, ruleID_, targetID); });
        sync();
    });
    connect(enabled_, &SettingsSwitch::clicked, this, [this](bool enabled) {
        store_.update(
            [&](AppConfig &config) { RuleListEdits::setEnabled(config, ruleID_, enabled); });
        sync();
    });
    connect(&store_, &ConfigStore::configPublished, this, &RuleEditorView::sync);
    sync();
}

QWidget *RuleEditorView::labelled(const QString &label, QWidget *field) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel *name = SettingsText::label(label, SettingsText::calloutSize, QFont::Normal,
                                       CorvelPalette::muted());
    name->setFixedWidth(labelWidth);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A screen reader names the field by its label.
    name->setBuddy(field);
    layout->addWidget(name);
    layout->addWidget(field, 1);
    return row;
}

QWidget *RuleEditorView::indented(QWidget *widget) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(fieldIndent, 0, 0, 0);
    layout->addWidget(widget, 1);
    return row;
}

void RuleEditorView::sync() {
    const AppConfig &config = store_.config();
    const RoutingRule rule = RuleTexts::rule(config, ruleID_);
    const QSignalBlocker hostBlocker(host_), noteBlocker(note_), targetBlocker(target_),
        enabledBlocker(enabled_);

    setTextKeepingCursor(host_, rule.pattern);
    const std::optional<QString> caption = RuleTexts::hostCaption(rule.pattern);
    caption_->setText(caption ? QStringLiteral("Matches on host “") + *caption + QStringLiteral("”")
                              : QString());
    caption_->parentWidget()->setVisible(caption.has_value());

    target_->clear();
    for (const RuleTexts::TargetChoice &choice : RuleTexts::targetChoices(config, rule))
        target_->addItem(choice.title, choice.targetID);
    target_->setCurrentIndex(target_->findData(rule.targetID));

    setTextKeepingCursor(note_, rule.note.value_or(QString()));
    enabled_->setChecked(rule.isEnabled);
    warning_->parentWidget()->setVisible(RuleTexts::pointsAtHiddenTarget(config, rule));
}

std::optional<QString> RuleEditorView::captionShown() const {
    if (caption_->parentWidget()->isHidden())
        return std::nullopt;
    return caption_->text();
}

bool RuleEditorView::warningShown() const {
    return !warning_->parentWidget()->isHidden();
}
