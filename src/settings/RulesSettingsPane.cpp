#include "settings/RulesSettingsPane.h"

#include "model/ConfigStore.h"
#include "platform/SymbolImages.h"
#include "settings/FocusInView.h"
#include "settings/LinkTesterCard.h"
#include "settings/RowWidgetDelegate.h"
#include "settings/RuleEditorView.h"
#include "settings/RuleListEdits.h"
#include "settings/RuleListView.h"
#include "settings/RuleRow.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsText.h"
#include "settings/VisibleRowWidgets.h"
#include "theme/CorvelButtons.h"
#include "theme/CorvelCard.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelSectionHeader.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int leftColumnWidth = 400;

// The example domain of the pattern help, its first label and a host below it.
const char *const exampleDomain = "example.com";
const char *const exampleLabel = "example";
const char *const exampleHost = "docs.example.com";

QWidget *patternsCard() {
    auto *card = new CorvelCard(14);
    QVBoxLayout *stack = card->contentLayout();
    stack->setSpacing(8);
    stack->addWidget(new CorvelSectionHeader(QStringLiteral("Patterns"),
                                             QStringLiteral("text.magnifyingglass")));
    const QString domain = QString::fromLatin1(exampleDomain);
    const QString label = QString::fromLatin1(exampleLabel);
    const std::pair<QString, QString> examples[] = {
        {domain, domain + QStringLiteral(" and every subdomain")},
        {QStringLiteral("*.") + domain, QStringLiteral("same as above")},
        {QString::fromLatin1(exampleHost), QStringLiteral("only that host and its subdomains")},
        {QStringLiteral("*") + label + QStringLiteral("*"),
         QStringLiteral("any host containing “") + label + QStringLiteral("”")},
    };
    for (const auto &[pattern, explanation] : examples) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        QLabel *shown = SettingsText::label(pattern, 11.5, QFont::DemiBold, CorvelPalette::ice());
        shown->setFont(corvelFont(11.5, QFont::DemiBold, CorvelFontDesign::monospaced));
        shown->setFixedWidth(120);
        row->addWidget(shown, 0, Qt::AlignBaseline);
        row->addWidget(SettingsText::caption(explanation), 1, Qt::AlignBaseline);
        stack->addLayout(row);
    }
    stack->addWidget(SettingsText::caption(
        QStringLiteral("Matching uses the host only. Pasting a full URL is fine; "
                       "the path is ignored.")));
    return card;
}

} // namespace

RulesSettingsPane::RulesSettingsPane(SettingsServices &services, QWidget *parent)
    : QWidget(parent), services_(services) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeLeftColumn());
    auto *divider = new QWidget;
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window,
                            CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.12));
    divider->setPalette(dividerPalette);
    row->addWidget(divider);
    row->addWidget(makeRightColumn(), 1);

    connect(&services_.store, &ConfigStore::configPublished, this, &RulesSettingsPane::sync);
    sync();
}

QWidget *RulesSettingsPane::makeLeftColumn() {
    auto *column = new QWidget;
    column->setFixedWidth(leftColumnWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);
    stack->addWidget(new CorvelSectionHeader(QStringLiteral("Skip rules"),
                                             QStringLiteral("arrow.triangle.branch")));
    stack->addWidget(SettingsText::caption(
        QStringLiteral("A matching link skips the corvel and opens straight in that target. "
                       "Rules are checked top to bottom; the first match wins.")));

    list_ = new RuleListView;
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new RowWidgetDelegate(RuleRow().sizeHint().height(), list_));
    rowWidgets_ = new VisibleRowWidgets(
        list_,
        [this] {
            auto *widget = new RuleRow;
            connect(widget, &RuleRow::enabledToggled, this, [this, widget](bool enabled) {
                const QString ruleID = widget->property("ruleID").toString();
                services_.store.update(
                    [&](AppConfig &c) { RuleListEdits::setEnabled(c, ruleID, enabled); });
                sync();
            });
            return widget;
        },
        [this](QWidget *widget, int row) { fillRow(static_cast<RuleRow *>(widget), row); });
    connect(rowWidgets_, &VisibleRowWidgets::rowsMade, this, &RulesSettingsPane::orderRowSwitches);
    list_->setAccessibleName(QStringLiteral("Skip rules"));
    listOrEmpty_ = new QStackedWidget;
    listOrEmpty_->addWidget(list_);
    listOrEmpty_->addWidget(makeEmptyState());
    stack->addWidget(listOrEmpty_, 1);
    connect(list_, &RuleListView::moveRequested, this, &RulesSettingsPane::moveRules);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        const QList<RoutingRule> &rules = services_.store.config().rules;
        if (row >= 0 && row < rules.size())
            selectRule(rules.at(row).id);
    });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    add_ = new CorvelButton(QStringLiteral("Add Rule"), CorvelButton::Kind::secondary, true);
    add_->setSymbol(QStringLiteral("plus"));
    remove_ = new CorvelButton(QString(), CorvelButton::Kind::secondary, true);
    remove_->setSymbol(QStringLiteral("minus"));
    remove_->setAccessibleName(QStringLiteral("Remove"));
    connect(add_, &QPushButton::clicked, this, &RulesSettingsPane::addRule);
    connect(remove_, &QPushButton::clicked, this, &RulesSettingsPane::deleteSelectedRule);
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    return column;
}

QWidget *RulesSettingsPane::makeEmptyState() {
    auto *empty = new QWidget;
    auto *stack = new QVBoxLayout(empty);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addStretch(1);
    auto *symbol = new QLabel;
    symbol->setPixmap(QPixmap::fromImage(SymbolImages::image(
        QStringLiteral("arrow.triangle.branch"), 30,
        CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.7), devicePixelRatioF())));
    auto *glow = new QGraphicsDropShadowEffect(symbol);
    glow->setColor(CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.5));
    glow->setBlurRadius(16);
    glow->setOffset(0, 0);
    symbol->setGraphicsEffect(glow);
    stack->addWidget(symbol, 0, Qt::AlignHCenter);
    stack->addWidget(SettingsText::label(QStringLiteral("No skip rules"), 14, QFont::DemiBold,
                                         CorvelPalette::text()),
                     0, Qt::AlignHCenter);
    QLabel *hint = SettingsText::caption(
        QStringLiteral("Every link shows the corvel. Add a rule to send a domain "
                       "straight to a profile."));
    hint->setAlignment(Qt::AlignHCenter);
    // A fixed width lets the layout ask the wrapped text's height for that width; a centred
    // label of open width is given the height of its unwrapped first line only.
    hint->setFixedWidth(300);
    stack->addWidget(hint, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    return empty;
}

QWidget *RulesSettingsPane::makeRightColumn() {
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // Tab goes to the controls inside; the column itself is no stop (it has nothing to say), and
    // it scrolls to the control that takes the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FocusInView::follow(scroll);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    rightStack_ = new QVBoxLayout(content);
    rightStack_->setContentsMargins(16, 16, 16, 16);
    rightStack_->setSpacing(14);
    tester_ =
        new LinkTesterCard(services_.store, [this] { return services_.safeFallbackBrowserName(); });
    rightStack_->addWidget(tester_);
    rightStack_->addWidget(patternsCard());
    rightStack_->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

bool RulesSettingsPane::showsEmptyState() const {
    return listOrEmpty_->currentIndex() == 1;
}

void RulesSettingsPane::addRule() {
    const RoutingRule rule = RuleListEdits::newRule(services_.store.config(), tester_->testText());
    services_.store.update([&](AppConfig &config) { config.rules.append(rule); });
    selectRule(rule.id);
}

void RulesSettingsPane::deleteSelectedRule() {
    if (!selectedRuleID_)
        return;
    const QString ruleID = *selectedRuleID_;
    services_.store.update([&](AppConfig &config) { RuleListEdits::removeRule(config, ruleID); });
    selectRule(std::nullopt);
}

void RulesSettingsPane::moveRules(const QList<int> &fromRows, int toRow) {
    services_.store.update(
        [&](AppConfig &config) { RuleListEdits::moveRules(config, fromRows, toRow); });
    sync();
}

void RulesSettingsPane::selectRule(const std::optional<QString> &ruleID) {
    selectedRuleID_ = ruleID;
    sync();
}

void RulesSettingsPane::sync() {
    const AppConfig &config = services_.store.config();
    add_->setEnabled(!config.targets.isEmpty());
    remove_->setEnabled(selectedRuleID_.has_value());
    syncList();
    syncEditor();
}

void RulesSettingsPane::syncList() {
    const AppConfig &config = services_.store.config();
    listOrEmpty_->setCurrentIndex(config.rules.isEmpty() ? 1 : 0);
    const QSignalBlocker blocker(list_);
    const int missing = int(config.rules.size()) - list_->count();
    if (missing > 0)
        list_->addItems(QStringList(missing, QString()));
    while (list_->count() > config.rules.size())
        delete list_->takeItem(list_->count() - 1);
    rowWidgets_->refresh();
    const auto selected =
        std::find_if(config.rules.cbegin(), config.rules.cend(),
                     [&](const RoutingRule &rule) { return selectedRuleID_ == rule.id; });
    list_->setCurrentRow(
        selected == config.rules.cend() ? -1 : int(std::distance(config.rules.cbegin(), selected)));
}

void RulesSettingsPane::fillRow(RuleRow *widget, int row) {
    const AppConfig &config = services_.store.config();
    if (row >= config.rules.size())
        return;
    const RoutingRule &rule = config.rules.at(row);
    widget->setProperty("ruleID", rule.id);
    widget->showRule(rule, config, selectedRuleID_ == rule.id);
}

RuleRow *RulesSettingsPane::rowWidget(int row) const {
    return static_cast<RuleRow *>(rowWidgets_->widget(row));
}

// New rows join the end of the window's Tab order, after the right column: their switches are
// put back in their visual place, after the list and before Add Rule.
void RulesSettingsPane::orderRowSwitches() {
    rowWidgets_->orderTabStops(
        list_, [](QWidget *row) { return static_cast<RuleRow *>(row)->enableSwitch(); });
}

void RulesSettingsPane::syncEditor() {
    const AppConfig &config = services_.store.config();
    const bool exists = selectedRuleID_ &&
                        std::any_of(config.rules.cbegin(), config.rules.cend(),
                                    [&](const RoutingRule &r) { return r.id == *selectedRuleID_; });
    if (editor_ && (!exists || editor_->ruleID() != *selectedRuleID_)) {
        delete editor_;
    }
    if (exists && !editor_) {
        editor_ = new RuleEditorView(services_.store, *selectedRuleID_);
        rightStack_->insertWidget(0, editor_);
    }
}

RuleEditorView *RulesSettingsPane::editor() const {
    return editor_;
}
