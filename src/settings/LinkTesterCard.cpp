#include "settings/LinkTesterCard.h"

#include "model/ConfigStore.h"
#include "platform/SymbolImages.h"
#include "settings/SettingsText.h"
#include "settings/TextFieldAccessibility.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelSectionHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int symbolSide = 14;
} // namespace

LinkTesterCard::LinkTesterCard(ConfigStore &store, std::function<QString()> safeFallbackName,
                               QWidget *parent)
    : CorvelCard(14, parent), store_(store), safeFallbackName_(std::move(safeFallbackName)),
      field_(new QLineEdit), verdictRow_(new QWidget), symbol_(new QLabel),
      text_(SettingsText::label(QString(), SettingsText::calloutSize, QFont::Normal,
                                CorvelPalette::muted(), true)) {
    TextFieldAccessibility::expose(field_);
    QVBoxLayout *stack = contentLayout();
    stack->setSpacing(10);
    stack->addWidget(
        new CorvelSectionHeader(QStringLiteral("Test a link"), QStringLiteral("scope")));
    field_->setFont(corvelFont(12, QFont::Medium, CorvelFontDesign::monospaced));
    field_->setPlaceholderText(QStringLiteral("https://docs.example.com/guide/start"));
    field_->setAccessibleName(QStringLiteral("Test a link"));
    stack->addWidget(field_);

    auto *row = new QHBoxLayout(verdictRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    symbol_->setFixedSize(symbolSide, symbolSide);
    row->addWidget(symbol_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    stack->addWidget(verdictRow_);

    connect(field_, &QLineEdit::textEdited, this, &LinkTesterCard::refresh);
    connect(&store_, &ConfigStore::configPublished, this, &LinkTesterCard::refresh);
    refresh();
}

QString LinkTesterCard::testText() const {
    return field_->text();
}

void LinkTesterCard::refresh() {
    shown_ = LinkTester::verdict(field_->text(), store_.config(), safeFallbackName_());
    verdictRow_->setVisible(shown_.has_value());
    if (!shown_)
        return;
    const QColor color = shown_->isRuleMatch ? CorvelPalette::cyan() : CorvelPalette::muted();
    text_->setText(shown_->text);
    SettingsText::setColor(text_, color);
    symbol_->setPixmap(QPixmap::fromImage(
        SymbolImages::image(shown_->symbol, symbolSide, color, devicePixelRatioF())));
}
