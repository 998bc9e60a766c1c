#include "SettingsPaneFixture.h"
#include "settings/ElidedLabel.h"
#include "settings/RuleListView.h"
#include "settings/RuleRow.h"
#include "settings/RulesSettingsPane.h"
#include "settings/TargetListModel.h"
#include "settings/TargetRowWidget.h"
#include "settings/TargetsSettingsPane.h"
#include "theme/CorvelButtons.h"

#include <QAbstractItemDelegate>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

namespace {

AppConfig manyTargetsAndRules(int count) {
    AppConfig config = AppConfig::defaultConfig();
    for (int index = 0; index < count; ++index) {
        BrowserTarget target =
            settingsTarget(QStringLiteral("T%1").arg(index), QStringLiteral("org.mozilla.firefox"));
        target.name = QStringLiteral("Target %1").arg(index);
        config.targets.append(target);
        RoutingRule rule;
        rule.id = QStringLiteral("R%1").arg(index);
        rule.pattern = QStringLiteral("host%1.example.org").arg(index);
        rule.targetID = target.id;
        config.rules.append(rule);
    }
    return config;
}

bool inView(const QAbstractItemView &list, int row) {
    return list.viewport()->rect().contains(list.visualRect(list.model()->index(row, 0)));
}

class LongListsTest : public SettingsPaneFixture {
protected:
    template <typename Pane> std::unique_ptr<Pane> show() {
        auto pane = std::make_unique<Pane>(services());
        pane->resize(900, 560);
        pane->show();
        QCoreApplication::processEvents();
        return pane;
    }
};

// Rows are widgets only while they can be seen: a long list costs one screenful of them, and a
// row scrolled into view shows its own target or rule.
TEST_F(LongListsTest, OnlyTheRowsInViewAreBuilt) {
    setConfig(manyTargetsAndRules(400));
    auto targets = show<TargetsSettingsPane>();
    EXPECT_LT(targets->listView()->findChildren<TargetRowWidget *>().size(), 30);
    targets->listView()->scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_TRUE(targets->rowWidget(399));
    EXPECT_EQ(targets->rowWidget(399)->targetID(), QStringLiteral("T399"));
    EXPECT_EQ(targets->rowWidget(399)->nameLabel()->text(), QStringLiteral("Target 399"));
    EXPECT_FALSE(targets->rowWidget(0));
    EXPECT_LT(targets->listView()->findChildren<TargetRowWidget *>().size(), 30);
    targets.reset();

    auto rules = show<RulesSettingsPane>();
    EXPECT_LT(rules->ruleList()->findChildren<RuleRow *>().size(), 30);
    rules->ruleList()->scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_TRUE(rules->rowWidget(399));
    EXPECT_EQ(rules->rowWidget(399)->patternShown(), QStringLiteral("host399.example.org"));
    EXPECT_LT(rules->ruleList()->findChildren<RuleRow *>().size(), 30);
}

TEST_F(LongListsTest, ATargetAddedFromTheMenuIsSelectedAndScrolledIntoView) {
    applications.install(QStringLiteral("org.mozilla.firefox"));
    setConfig(manyTargetsAndRules(40));
    auto pane = show<TargetsSettingsPane>();
    ASSERT_FALSE(inView(*pane->listView(), 40 - 1));

    QMenu menu;
    pane->fillAddMenu(&menu);
    QAction *firefox = nullptr;
    for (QAction *action : menu.actions())
        if (action->text() == QStringLiteral("Firefox") && !firefox)
            firefox = action;
    ASSERT_TRUE(firefox);
    firefox->trigger();

    ASSERT_EQ(config().targets.size(), 41);
    EXPECT_EQ(pane->model().selectedIndex(), 40);
    EXPECT_TRUE(inView(*pane->listView(), 40));
}

// A dragged row carries the picture of the row, not an empty box.
TEST_F(LongListsTest, TheDragImageOfARowIsTheRow) {
    setConfig(manyTargetsAndRules(3));
    auto pane = show<TargetsSettingsPane>();
    QListView *list = pane->listView();
    const QModelIndex index = pane->listModel()->index(1);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(), list->visualRect(index).size());
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        list->itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    const QImage row = pane->rowWidget(1)->grab().toImage().convertToFormat(image.format());
    ASSERT_EQ(row.size(), image.size());
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(painted, image.width() * image.height() / 2) << "the row's background is drawn";
}

TEST_F(LongListsTest, TheBadgeShowsItsOwnTooltipOverTheRowsOne) {
    setConfig(manyTargetsAndRules(12));
    auto pane = show<TargetsSettingsPane>();
    TargetRowWidget *row = pane->rowWidget(1);
    ASSERT_TRUE(row);
    const QPoint onBadge = row->badgeLabel()->geometry().center();
    QHelpEvent overBadge(QEvent::ToolTip, onBadge, row->mapToGlobal(onBadge));
    QCoreApplication::sendEvent(row, &overBadge);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Position 2 on the corvel"));

    const QPoint onName = row->nameLabel()->geometry().center();
    QHelpEvent overName(QEvent::ToolTip, onName, row->mapToGlobal(onName));
    QCoreApplication::sendEvent(row, &overName);
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Target 1")));
    QToolTip::hideText();
}

} // namespace

// A reload while the Add menu is open takes the selected target away; the detected one chosen
// next is added and selected, though adding it refreshes the very list it was found in.
TEST_F(LongListsTest, ADetectedTargetChosenAfterAReloadIsAddedAndSelected) {
    applications.install(QStringLiteral("org.mozilla.firefox"));
    AppConfig start = manyTargetsAndRules(5);
    setConfig(start);
    store->flushPendingSave();
    auto pane = show<TargetsSettingsPane>();
    ASSERT_EQ(pane->model().selectedIndex(), 0);
    QMenu menu;
    pane->fillAddMenu(&menu);

    start.targets.removeFirst();
    {
        QFile file(store->configPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(*start.encodedData());
    }
    store->reload();
    QCoreApplication::processEvents();
    ASSERT_EQ(config().targets.size(), 4);

    const QList<QAction *> actions = menu.actions();
    const auto section = std::find_if(actions.begin(), actions.end(), [](QAction *action) {
        return action->isSeparator() &&
               action->text() == QStringLiteral("Detected, not on the corvel yet");
    });
    ASSERT_NE(section, actions.end());
    ASSERT_NE(section + 1, actions.end());
    QAction *detected = *(section + 1);
    const QString name = detected->text();
    detected->trigger();

    ASSERT_EQ(config().targets.size(), 5);
    EXPECT_EQ(config().targets.last().name, name);
    EXPECT_EQ(pane->model().selectedIndex(), 4);
    EXPECT_EQ(pane->listView()->currentIndex().row(), 4);
}

namespace {

// A target moved with the toolbar's buttons stays in sight as it climbs or sinks through a list
// longer than the view.
TEST_F(LongListsTest, ATargetMovedWithTheButtonsStaysInView) {
    setConfig(manyTargetsAndRules(12));
    auto targets = show<TargetsSettingsPane>();
    QListView *list = targets->listView();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QCoreApplication::processEvents();
    ASSERT_TRUE(inView(*list, 11));
    const auto press = [](QWidget *button) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    for (int row = 10; row >= 0; --row) {
        press(targets->moveUpButton());
        ASSERT_EQ(list->currentIndex().row(), row);
        ASSERT_TRUE(inView(*list, row)) << "moved counter-clockwise to row " << row;
    }
    for (int row = 1; row < 12; ++row) {
        press(targets->moveDownButton());
        ASSERT_EQ(list->currentIndex().row(), row);
        ASSERT_TRUE(inView(*list, row)) << "moved clockwise to row " << row;
    }
}

} // namespace
