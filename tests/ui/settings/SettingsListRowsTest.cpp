// The rows of the Targets and Rules lists keep their texts on one line, shortened with "…" to the
// width the row really has, and keep their switches in view, whatever the length of the texts.
#include "SettingsPaneFixture.h"
#include "settings/CapsuleTabButton.h"
#include "settings/CorvelSwitch.h"
#include "settings/ElidedLabel.h"
#include "settings/RuleListView.h"
#include "settings/RuleRow.h"
#include "settings/RulesSettingsPane.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsView.h"
#include "settings/TargetListModel.h"
#include "settings/TargetRowWidget.h"
#include "settings/TargetsSettingsPane.h"

#include <QListView>
#include <QScrollBar>
#include <QTest>

namespace {

const QString firefox = QStringLiteral("org.mozilla.firefox");

QRect rectIn(const QWidget *widget, const QWidget *ancestor) {
    return QRect(widget->mapTo(ancestor, QPoint()), widget->size());
}

// The label shows one line that fits its own width, ending in "…" when it had to be shortened.
void expectFits(const ElidedLabel *label, const QString &what) {
    const QString shown = label->text();
    EXPECT_FALSE(shown.contains(u'\n')) << what.toStdString();
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(shown), label->contentsRect().width())
        << what.toStdString() << ": \"" << shown.toStdString() << "\"";
    QString oneLine = label->fullText();
    oneLine.replace(u'\n', u' ');
    if (label->isElided()) {
        EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << what.toStdString();
        EXPECT_TRUE(oneLine.startsWith(shown.chopped(1))) << what.toStdString();
    } else {
        EXPECT_EQ(shown, oneLine) << what.toStdString();
    }
}

struct RowWidth {
    int width;
    bool nameElided;
};

class TargetRowWidthTest : public ::testing::TestWithParam<RowWidth> {};

TEST_P(TargetRowWidthTest, TheTextsShortenToTheRowsWidthOnOneLine) {
    TargetRowWidget row([](const QString &, bool) {});
    BrowserTarget target = settingsTarget(QStringLiteral("T"), firefox);
    target.name = QStringLiteral("Chrome — Personal Incognito\nWork");
    const QString detail = QStringLiteral("Google Chrome · Profile 1 · Incognito");
    row.setContent({target, 1, detail, {}, false});
    row.resize(GetParam().width, 44);
    row.show();
    QCoreApplication::processEvents();

    expectFits(row.nameLabel(), QStringLiteral("name"));
    expectFits(row.detailLabel(), QStringLiteral("detail"));
    EXPECT_EQ(row.nameLabel()->isElided(), GetParam().nameElided);
    EXPECT_LE(rectIn(row.nameLabel(), &row).right(), rectIn(row.shownSwitch(), &row).left())
        << "the name stops before the switch";
    EXPECT_LE(rectIn(row.shownSwitch(), &row).right(), row.width());
    EXPECT_EQ(row.toolTip(), target.name + u'\n' + detail) << "the full texts stay in the tooltip";
}

INSTANTIATE_TEST_SUITE_P(Widths, TargetRowWidthTest,
                         ::testing::Values(RowWidth{180, true}, RowWidth{240, true},
                                           RowWidth{318, true}, RowWidth{700, false}),
                         [](const auto &info) { return std::to_string(info.param.width); });

class SettingsListRowsTest : public SettingsPaneFixture {};

TEST_F(SettingsListRowsTest, TargetRowsFitTheListAlsoWithItsScrollBar) {
    AppConfig config = AppConfig::defaultConfig();
    for (int i = 0; i < 30; ++i) {
        BrowserTarget target = settingsTarget(QStringLiteral("T%1").arg(i), firefox);
        target.name = QStringLiteral("Chrome — Personal Incognito number %1").arg(i);
        target.profileDirectory = QStringLiteral("Profile %1 with a long folder name").arg(i);
        config.targets.append(target);
    }
    setConfig(config);
    SettingsView view(services(), true);
    view.resize(900, 620);
    view.show();
    auto *pane = qobject_cast<TargetsSettingsPane *>(view.pane());
    ASSERT_TRUE(pane);
    QListView *list = pane->listView();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->verticalScrollBar()->isVisible()) << "30 rows need the scroll bar";

    for (int row = 0; row < pane->listModel()->rowCount(); ++row) {
        list->scrollTo(pane->listModel()->index(row));
        QCoreApplication::processEvents();
        TargetRowWidget *widget = pane->rowWidget(row);
        const QString what = QStringLiteral("row %1").arg(row);
        expectFits(widget->nameLabel(), what);
        expectFits(widget->detailLabel(), what);
        EXPECT_TRUE(widget->nameLabel()->isElided()) << what.toStdString();
        EXPECT_TRUE(
            list->viewport()->rect().contains(rectIn(widget->shownSwitch(), list->viewport())))
            << what.toStdString() << ": the switch is in view, beside the scroll bar";
    }
}

RoutingRule rule(const QString &id, const QString &pattern) {
    RoutingRule r;
    r.id = id;
    r.pattern = pattern;
    r.targetID = QStringLiteral("FIREFOX");
    return r;
}

const QString longLink = QStringLiteral("https://docs.example.org/") + QString(275, u'x');

// A pasted 300-character link among short rules, more than the list shows at once.
AppConfig longPatternConfig() {
    AppConfig config = AppConfig::defaultConfig();
    BrowserTarget target = settingsTarget(QStringLiteral("FIREFOX"), firefox);
    target.name = QStringLiteral("Firefox");
    config.targets = {target};
    config.rules = {
        rule(QStringLiteral("A"), QStringLiteral("example.org")),
        rule(QStringLiteral("B"), longLink),
        rule(QStringLiteral("C"), QStringLiteral("https://www.example.org/a/b/c?d=e&f"))};
    for (int i = 0; i < 20; ++i)
        config.rules.append(
            rule(QStringLiteral("R%1").arg(i), QStringLiteral("host%1.example").arg(i)));
    return config;
}

// Scrolls each of a few rows into view and checks it fits the list, its switch in view.
void expectRuleRowsInView(RulesSettingsPane &pane, const char *when) {
    RuleListView *list = pane.ruleList();
    for (int index : {0, 1, 2, int(list->count()) - 1}) {
        list->scrollToItem(list->item(index));
        QCoreApplication::processEvents();
        RuleRow *row = pane.rowWidget(index);
        ASSERT_TRUE(row) << "row " << index << " in view has its widget";
        const QString what = QStringLiteral("%1, row %2").arg(QLatin1String(when)).arg(index);
        expectFits(row->patternLabel(), what);
        expectFits(row->targetLabel(), what);
        EXPECT_EQ(row->targetShown(), QStringLiteral("Firefox")) << what.toStdString();
        EXPECT_FALSE(row->targetLabel()->isElided()) << what.toStdString();
        EXPECT_TRUE(
            list->viewport()->rect().contains(rectIn(row->enableSwitch(), list->viewport())))
            << what.toStdString() << ": the switch is in view";
        EXPECT_LE(row->width(), list->viewport()->width()) << what.toStdString();
    }
}

TEST_F(SettingsListRowsTest, RuleRowsKeepTheirSwitchesInViewAtAnyPatternLength) {
    ASSERT_EQ(longLink.size(), 300);
    setConfig(longPatternConfig());
    RulesSettingsPane pane(services());
    pane.resize(900, 560);
    pane.show();
    RuleListView *list = pane.ruleList();
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());

    expectRuleRowsInView(pane, "opened");
    // Only the rows in view have widgets: bring the long one back first.
    list->scrollToItem(list->item(1));
    QCoreApplication::processEvents();
    RuleRow *longRow = pane.rowWidget(1);
    EXPECT_TRUE(longRow->patternLabel()->isElided());
    EXPECT_EQ(longRow->patternShown(), longLink);

    // Any change rebuilds the rows from the configuration: they must not widen then either.
    store->update([](AppConfig &c) { c.rules.first().isEnabled = false; });
    QCoreApplication::processEvents();
    expectRuleRowsInView(pane, "after a change");
}

// As a user meets it: the window is on screen when the Rules tab is chosen, and the pane is built
// detached, at a default width, before the window lays it out. The list then narrows to its
// column, and again when its scroll bar comes; its rows must follow (with the horizontal scroll bar
// off, the list places its row widgets at the width it had before it narrowed).
TEST_F(SettingsListRowsTest, RuleRowsFitWhenTheRulesTabIsChosenInAnOpenWindow) {
    AppConfig config = longPatternConfig();
    const QList<RoutingRule> more = config.rules.mid(3);
    config.rules = config.rules.mid(0, 3);
    setConfig(config);
    SettingsView view(services(), true);
    view.resize(900, 620);
    view.show();
    QCoreApplication::processEvents();
    view.tabButton(SettingsTab::rules)->click();
    QCoreApplication::processEvents();
    auto *pane = qobject_cast<RulesSettingsPane *>(view.pane());
    ASSERT_TRUE(pane);
    ASSERT_FALSE(pane->ruleList()->verticalScrollBar()->isVisible());
    expectRuleRowsInView(*pane, "opened");

    store->update([&](AppConfig &c) { c.rules.append(more); });
    QCoreApplication::processEvents();
    ASSERT_TRUE(pane->ruleList()->verticalScrollBar()->isVisible());
    expectRuleRowsInView(*pane, "with the scroll bar");
    store->update([](AppConfig &c) { c.rules.first().isEnabled = false; });
    QCoreApplication::processEvents();
    expectRuleRowsInView(*pane, "after a change");
}

} // namespace
