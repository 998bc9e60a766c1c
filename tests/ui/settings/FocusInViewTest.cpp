// The keyboard never works out of sight: every control that Tab or Shift+Tab gives the focus to
// in a scrolled page of the settings is scrolled into that page's view.
#include "SettingsPaneFixture.h"
#include "settings/CapsuleTabButton.h"
#include "settings/RuleListView.h"
#include "settings/RulesSettingsPane.h"
#include "settings/SettingsView.h"
#include "settings/TargetListModel.h"
#include "settings/TargetsSettingsPane.h"
#include "support/ConfigRecords.h"
#include "support/ParamNames.h"

#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QTest>

namespace {

// Starts from the default config and adds ten browser targets, T0 to T9, and one rule that sends
// docs.example.org to T0.
AppConfig tenTargetsAndARule() {
    AppConfig config = AppConfig::defaultConfig();
    for (int index = 0; index < 10; ++index)
        config.targets.append(browserTarget(QStringLiteral("T%1").arg(index),
                                            QStringLiteral("Target %1").arg(index),
                                            QStringLiteral("org.mozilla.firefox")));
    config.rules = {
        routingRule(QStringLiteral("R"), QStringLiteral("docs.example.org"), QStringLiteral("T0"))};
    return config;
}

// The scroll area whose page holds `widget`, if any.
QScrollArea *pageAround(QWidget *widget) {
    // Walks up from the nearest parent, so the innermost scroll area is found first; the
    // isAncestorOf check skips a scroll area that holds the widget outside its page, such as in
    // its scroll bars.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(parent))
            if (scroll->widget() && scroll->widget()->isAncestorOf(widget))
                return scroll;
    return nullptr;
}

// One parameter set: name becomes the test-case suffix through NamedCases, tab is the pane the
// window opens on, and key is Tab or Backtab.
struct Round {
    std::string name;
    SettingsTab tab;
    Qt::Key key;
};

class FocusInViewTest : public SettingsPaneFixture, public ::testing::WithParamInterface<Round> {};

TEST_P(FocusInViewTest, EveryControlTheKeyboardFocusesIsInView) {
    setConfig(tenTargetsAndARule());
    SettingsView view(services(), true, GetParam().tab);
    view.resize(900, 620);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // A current rule or target is set before the walk, so the walk meets each pane's controls as
    // they are with an item selected; for targets, the last of the ten is chosen.
    if (auto *rules = qobject_cast<RulesSettingsPane *>(view.pane()))
        rules->ruleList()->setCurrentRow(0);
    if (auto *targets = qobject_cast<TargetsSettingsPane *>(view.pane()))
        targets->listView()->setCurrentIndex(targets->listModel()->index(9, 0));

    // Twice round the window, so that a page scrolled by the first round meets the focus
    // coming back to it from outside.
    QWidget *start = view.tabButton(SettingsTab::targets);
    start->setFocus(Qt::TabFocusReason);
    QStringList outOfSight;
    int rounds = 0;
    // The 300-press cap ends the loop if the focus never comes back to the start button, and the
    // rounds check after the loop then fails; a round is counted each time the focus lands on the
    // Targets tab button again.
    for (int press = 0; press < 300 && rounds < 2; ++press) {
        QTest::keyClick(QApplication::focusWidget(), GetParam().key);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        if (focused == start)
            ++rounds;
        QScrollArea *page = pageAround(focused);
        if (!page)
            continue;
        // place is the focused widget's rectangle in viewport coordinates, and it counts as out of
        // sight unless the viewport holds it whole, so a half-hidden control is reported too.
        const QRect place(focused->mapTo(page->viewport(), QPoint()), focused->size());
        if (!page->viewport()->rect().contains(place))
            outOfSight.append(
                QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name));
    }
    EXPECT_EQ(rounds, 2) << "Tab went round the window";
    // Duplicates from the second round are dropped; an empty joined string means every focused
    // control was in view, and otherwise the failure lists their accessible names separated by a
    // bar.
    outOfSight.removeDuplicates();
    EXPECT_EQ(outOfSight.join(u'|').toStdString(), "");
}

// The empty first argument gives the instantiation no prefix; each of the three tabs is walked
// both forwards and backwards.
INSTANTIATE_TEST_SUITE_P(
    , FocusInViewTest,
    ::testing::Values(Round{"TargetsForward", SettingsTab::targets, Qt::Key_Tab},
                      Round{"TargetsBackward", SettingsTab::targets, Qt::Key_Backtab},
                      Round{"RulesForward", SettingsTab::rules, Qt::Key_Tab},
                      Round{"RulesBackward", SettingsTab::rules, Qt::Key_Backtab},
                      Round{"GeneralForward", SettingsTab::general, Qt::Key_Tab},
                      Round{"GeneralBackward", SettingsTab::general, Qt::Key_Backtab}),
    NamedCases());

} // namespace
