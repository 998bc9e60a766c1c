// A target with a very long name: every pane still fits its window, the drop-downs that list
// targets shorten the name when closed and show it whole when open.
#include "SettingsPaneFixture.h"
#include "settings/GeneralSettingsPane.h"
#include "settings/LinkTesterCard.h"
#include "settings/RuleEditorView.h"
#include "settings/RuleListView.h"
#include "settings/RulesSettingsPane.h"
#include "settings/SettingsView.h"
#include "support/ConfigRecords.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

const QString longName = QStringLiteral("Google Chrome for the very long work profile that "
                                        "someone named verbosely on purpose");

AppConfig longNamedTargets() {
    AppConfig config = AppConfig::defaultConfig();
    BrowserTarget work =
        browserTarget(QStringLiteral("LONG"), longName, QStringLiteral("com.google.Chrome"));
    BrowserTarget hidden = browserTarget(QStringLiteral("HIDDEN"), longName + QStringLiteral(" 2"),
                                         QStringLiteral("com.google.Chrome"));
    hidden.isEnabled = false;
    config.targets = {work, hidden};
    config.rules = {routingRule(QStringLiteral("R1"), QStringLiteral("docs.example.org"),
                                QStringLiteral("LONG")),
                    routingRule(QStringLiteral("R2"), QStringLiteral("hidden.example.org"),
                                QStringLiteral("HIDDEN"))};
    config.fallbackTargetID = QStringLiteral("LONG");
    return config;
}

// The visible widgets that reach past the window's right edge, by class and name.
std::string pastTheRightEdge(QWidget *window) {
    QStringList past;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->isWindow() || !widget->isVisibleTo(window))
            continue;
        const QRect place(widget->mapTo(window, QPoint()), widget->size());
        if (place.right() >= window->width())
            past.append(
                QStringLiteral("%1 \"%2\" to x=%3")
                    .arg(QLatin1String(widget->metaObject()->className()), widget->accessibleName())
                    .arg(place.right()));
    }
    return past.join(u'\n').toStdString();
}

class LongTargetNamesTest : public SettingsPaneFixture {
protected:
    SettingsView &showSettings(SettingsTab tab) {
        view = std::make_unique<SettingsView>(services(), true, tab);
        view->resize(900, 620);
        view->show();
        settle();
        return *view;
    }

    // Lets every layout that a change asked for take its place, those it sets off in turn too.
    static void settle() {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    // The window keeps the size it was given, and nothing in it reaches past its right edge.
    void expectEverythingInside() {
        EXPECT_EQ(view->width(), 900) << "the window grew to fit what it shows";
        EXPECT_LE(view->minimumSizeHint().width(), 900);
        EXPECT_EQ(pastTheRightEdge(view.get()), "");
    }

    // Opens the drop-down's list and checks that every entry fits in it.
    static void expectWholeEntriesWhenOpen(QComboBox *menu) {
        menu->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView *list = menu->view();
        EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0))
            << "the open list cuts its longest entry";
        menu->hidePopup();
    }

    std::unique_ptr<SettingsView> view;
};

TEST_F(LongTargetNamesTest, TheRulesPaneFitsItsWindowWithTheRuleAndItsVerdict) {
    setConfig(longNamedTargets());
    showSettings(SettingsTab::rules);
    auto *pane = qobject_cast<RulesSettingsPane *>(view->pane());
    QTest::keyClicks(pane->tester()->field(), QStringLiteral("docs.example.org"));
    for (const int row : {0, 1}) {
        pane->ruleList()->setCurrentRow(row);
        settle();
        ASSERT_TRUE(pane->editor());
        EXPECT_EQ(pane->editor()->warningShown(), row == 1);
        SCOPED_TRACE(row);
        expectEverythingInside();
        EXPECT_TRUE(pane->editor()->targetChoice()->currentText().startsWith(longName));
        expectWholeEntriesWhenOpen(pane->editor()->targetChoice());
    }
}

TEST_F(LongTargetNamesTest, TheGeneralPaneFitsItsWindowWithTheFallbackChosen) {
    setConfig(longNamedTargets());
    showSettings(SettingsTab::general);
    auto *pane = qobject_cast<GeneralSettingsPane *>(view->pane());
    expectEverythingInside();
    EXPECT_EQ(pane->fallbackChoice()->currentText(), longName);
    expectWholeEntriesWhenOpen(pane->fallbackChoice());
}

TEST_F(LongTargetNamesTest, TheTargetsPaneFitsItsWindowWithTheTargetSelected) {
    setConfig(longNamedTargets());
    showSettings(SettingsTab::targets);
    expectEverythingInside();
}

} // namespace
