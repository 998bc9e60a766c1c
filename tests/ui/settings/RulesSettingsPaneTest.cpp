#include "settings/RulesSettingsPane.h"

#include "SettingsPaneFixture.h"
#include "settings/LinkTesterCard.h"
#include "settings/RuleEditorView.h"
#include "settings/RuleListView.h"
#include "settings/RuleRow.h"
#include "settings/SettingsSwitch.h"
#include "support/ConfigRecords.h"
#include "theme/CorvelButtons.h"
#include "unit/settings/RulesTestConfigs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

using RulesTestConfigs::target;

AppConfig twoTargets(QList<RoutingRule> rules = {}) {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {target(QStringLiteral("FIREFOX"), QStringLiteral("Firefox")),
                      target(QStringLiteral("WORK"), QStringLiteral("Work"), false)};
    config.rules = std::move(rules);
    return config;
}

class RulesSettingsPaneTest : public SettingsPaneFixture {
protected:
    std::unique_ptr<RulesSettingsPane> makePane() {
        auto pane = std::make_unique<RulesSettingsPane>(services());
        pane->resize(900, 560);
        pane->show();
        return pane;
    }
    RuleRow *row(RulesSettingsPane &pane, int index) {
        return static_cast<RuleRow *>(pane.ruleList()->itemWidget(pane.ruleList()->item(index)));
    }
    static QString verdictText(RulesSettingsPane &pane) {
        const auto &verdict = pane.tester()->verdictShown();
        return verdict ? verdict->text : QStringLiteral("(none)");
    }
};

TEST_F(RulesSettingsPaneTest, TheVerdictFollowsTheStoreWhileALinkIsTyped) {
    setConfig(twoTargets());
    auto pane = makePane();
    QTest::keyClicks(pane->tester()->field(), QStringLiteral("docs.example.org/page"));
    EXPECT_EQ(verdictText(*pane), QStringLiteral("No rule matches → shows the corvel"));

    store->update([](AppConfig &c) {
        c.rules.append(routingRule(QStringLiteral("R"), QStringLiteral("example.org"),
                                   QStringLiteral("FIREFOX")));
    });
    EXPECT_EQ(verdictText(*pane), QStringLiteral("Rule “example.org” → opens in Firefox"));
    EXPECT_TRUE(pane->tester()->verdictShown()->isRuleMatch);

    store->update([](AppConfig &c) { c.rules.first().targetID = QStringLiteral("WORK"); });
    EXPECT_EQ(verdictText(*pane), QStringLiteral("No rule matches → shows the corvel"))
        << "a hidden target takes no match";

    store->update([](AppConfig &c) { c.pickerPaused = true; });
    EXPECT_EQ(verdictText(*pane), QStringLiteral("Picker is paused → opens in Firefox"));

    pane->tester()->field()->selectAll();
    QTest::keyClicks(pane->tester()->field(), QStringLiteral("   "));
    EXPECT_FALSE(pane->tester()->verdictShown()) << "blank text: no verdict";
}

TEST_F(RulesSettingsPaneTest, AddRuleAppendsTheTestedHostSelectsItAndRemoveTakesItAway) {
    setConfig(twoTargets({routingRule(QStringLiteral("R1"), QStringLiteral("first.example"),
                                      QStringLiteral("FIREFOX"))}));
    auto pane = makePane();
    QTest::keyClicks(pane->tester()->field(), QStringLiteral("https://Docs.Example.org/a?b"));
    pane->addButton()->click();

    ASSERT_EQ(config().rules.size(), 2);
    const RoutingRule added = config().rules.last();
    EXPECT_EQ(added.pattern, QStringLiteral("Docs.Example.org"));
    EXPECT_EQ(added.targetID, QStringLiteral("FIREFOX"));
    EXPECT_EQ(pane->selectedRuleID(), added.id);
    ASSERT_TRUE(pane->editor());
    EXPECT_EQ(pane->editor()->ruleID(), added.id);
    EXPECT_EQ(pane->editor()->hostField()->text(), QStringLiteral("Docs.Example.org"));
    EXPECT_EQ(pane->ruleList()->currentRow(), 1);
    EXPECT_EQ(row(*pane, 1)->patternShown(), QStringLiteral("Docs.Example.org"));

    pane->removeButton()->click();
    EXPECT_EQ(config().rules.size(), 1);
    EXPECT_FALSE(pane->selectedRuleID());
    EXPECT_FALSE(pane->editor());
    EXPECT_FALSE(pane->removeButton()->isEnabled());
}

TEST_F(RulesSettingsPaneTest, TheEmptyStateAndAddRuleFollowTheConfiguration) {
    AppConfig none = twoTargets();
    none.targets.clear();
    setConfig(none);
    auto pane = makePane();
    EXPECT_TRUE(pane->showsEmptyState());
    EXPECT_FALSE(pane->addButton()->isEnabled());
    EXPECT_FALSE(pane->removeButton()->isEnabled());

    setConfig(twoTargets());
    EXPECT_TRUE(pane->addButton()->isEnabled());
    pane->addButton()->click();
    EXPECT_FALSE(pane->showsEmptyState());
    EXPECT_EQ(config().rules.first().pattern, QStringLiteral("example.com"))
        << "nothing tested: the placeholder host";
}

TEST_F(RulesSettingsPaneTest, RowsShowTheirRuleAndTheSwitchDisablesWithoutSelecting) {
    setConfig(twoTargets({routingRule(QStringLiteral("R1"), QString(), QStringLiteral("FIREFOX")),
                          routingRule(QStringLiteral("R2"), QStringLiteral("gone.example"),
                                      QStringLiteral("REMOVED"))}));
    auto pane = makePane();
    EXPECT_EQ(row(*pane, 0)->patternShown(), QStringLiteral("(empty pattern)"));
    EXPECT_EQ(row(*pane, 0)->targetShown(), QStringLiteral("Firefox"));
    EXPECT_TRUE(row(*pane, 1)->targetMissing());
    EXPECT_EQ(row(*pane, 1)->targetShown(), QStringLiteral("Missing target — pick one"));

    row(*pane, 1)->enableSwitch()->click();
    EXPECT_FALSE(config().rules.at(1).isEnabled);
    EXPECT_TRUE(config().rules.at(0).isEnabled);
    EXPECT_FALSE(pane->selectedRuleID());
    EXPECT_FALSE(row(*pane, 1)->enableSwitch()->isChecked());
}

TEST_F(RulesSettingsPaneTest, ADropMovesTheRuleAndChangesWhichOneWins) {
    setConfig(twoTargets({routingRule(QStringLiteral("WIDE"), QStringLiteral("example.org"),
                                      QStringLiteral("FIREFOX")),
                          routingRule(QStringLiteral("NARROW"), QStringLiteral("docs.example.org"),
                                      QStringLiteral("REMOVED"))}));
    auto pane = makePane();
    pane->moveRules({1}, 0);
    ASSERT_EQ(config().rules.first().id, QStringLiteral("NARROW"));
    EXPECT_EQ(row(*pane, 0)->patternShown(), QStringLiteral("docs.example.org"));
    EXPECT_EQ(pane->ruleList()->dropRowAt(QPoint(5, 10000)), 2) << "below the last row: the end";
}

TEST_F(RulesSettingsPaneTest, TheEditorWritesEachFieldAndShowsWhatTheRuleMeans) {
    setConfig(twoTargets({routingRule(QStringLiteral("R1"), QStringLiteral("example.org"),
                                      QStringLiteral("FIREFOX"))}));
    auto pane = makePane();
    pane->selectRule(QStringLiteral("R1"));
    RuleEditorView *editor = pane->editor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->captionShown());

    editor->hostField()->selectAll();
    QTest::keyClicks(editor->hostField(), QStringLiteral("https://Docs.Example.org/x"));
    EXPECT_EQ(config().rules.first().pattern, QStringLiteral("https://Docs.Example.org/x"));
    EXPECT_EQ(editor->captionShown(), QStringLiteral("Matches on host “docs.example.org”"));
    EXPECT_EQ(row(*pane, 0)->patternShown(), QStringLiteral("https://Docs.Example.org/x"));
    editor->hostField()->selectAll();
    QTest::keyClicks(editor->hostField(), QStringLiteral("Docs.Example.org"));
    EXPECT_FALSE(editor->captionShown());

    QComboBox *choice = editor->targetChoice();
    ASSERT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->itemText(1), QStringLiteral("Work (hidden)"));
    EXPECT_FALSE(editor->warningShown());
    choice->activated(1);
    EXPECT_EQ(config().rules.first().targetID, QStringLiteral("WORK"));
    EXPECT_TRUE(editor->warningShown());
    store->update([](AppConfig &c) { c.targets[1].isEnabled = true; });
    EXPECT_FALSE(editor->warningShown()) << "shown again elsewhere";

    QTest::keyClicks(editor->noteField(), QStringLiteral("w"));
    EXPECT_EQ(config().rules.first().note, QStringLiteral("w"));
    QTest::keyClick(editor->noteField(), Qt::Key_Backspace);
    EXPECT_EQ(config().rules.first().note, std::nullopt);

    editor->enabledSwitch()->click();
    EXPECT_FALSE(config().rules.first().isEnabled);
}

TEST_F(RulesSettingsPaneTest, ARuleThatDisappearsTakesItsEditorButNotTheSelection) {
    setConfig(twoTargets({routingRule(QStringLiteral("R1"), QStringLiteral("example.org"),
                                      QStringLiteral("REMOVED"))}));
    auto pane = makePane();
    pane->selectRule(QStringLiteral("R1"));
    ASSERT_TRUE(pane->editor());
    EXPECT_EQ(pane->editor()->targetChoice()->currentText(), QStringLiteral("Choose a target…"));

    setConfig(twoTargets());
    EXPECT_FALSE(pane->editor());
    EXPECT_TRUE(pane->removeButton()->isEnabled());
    const AppConfig before = config();
    pane->removeButton()->click();
    EXPECT_EQ(config(), before);
    EXPECT_FALSE(pane->selectedRuleID());
}

} // namespace
