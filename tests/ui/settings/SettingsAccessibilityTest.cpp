// What a screen reader and a keyboard user meet in the settings lists, read through Qt's
// accessibility interfaces (the tree the desktop's accessibility bus is given) and the Tab key.
#include "SettingsPaneFixture.h"
#include "settings/AddMenuButton.h"
#include "settings/CapsuleTabButton.h"
#include "settings/RuleEditorView.h"
#include "settings/RuleListView.h"
#include "settings/RulesSettingsPane.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsView.h"
#include "settings/TargetsSettingsPane.h"
#include "settings/WelcomeView.h"
#include "support/ConfigRecords.h"
#include "theme/CorvelButtons.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const QString firefox = QStringLiteral("org.mozilla.firefox");

QAccessibleInterface *accessible(QObject *object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The names of the children of `iface`, one per line.
std::string childNames(QAccessibleInterface *iface) {
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i)
        names.append(iface->child(i)->text(QAccessible::Name));
    return names.join(u'\n').toStdString();
}

// Every name in the accessibility tree below `iface`, depth first.
void collectNames(QAccessibleInterface *iface, QStringList &names) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        names.append(child->text(QAccessible::Name));
        collectNames(child, names);
    }
}

// Every widget in the accessibility tree below `iface` that is not on screen, by class and name.
// A drop-down's list is part of it, closed or open, as screen readers expect of a combo box.
void collectHidden(QAccessibleInterface *iface, QStringList &hidden) {
    if (qobject_cast<QComboBox *>(iface->object()))
        return;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        auto *widget = qobject_cast<QWidget *>(child->object());
        if (widget && !widget->isVisible())
            hidden.append(QStringLiteral("%1 \"%2\"")
                              .arg(QLatin1String(widget->metaObject()->className()),
                                   child->text(QAccessible::Name)));
        collectHidden(child, hidden);
    }
}

std::string hiddenInTree(QWidget *window) {
    QStringList hidden;
    collectHidden(accessible(window), hidden);
    return hidden.join(u'\n').toStdString();
}

// Checks that `row` is one item of `list` with exactly one child, its switch, and returns it.
QAccessibleInterface *rowSwitch(QAccessibleInterface *list, int index) {
    QAccessibleInterface *row = list->child(index);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->parent(), list);
    EXPECT_EQ(list->indexOfChild(row), index);
    EXPECT_EQ(row->childCount(), 1) << "the labels are read as part of the row";
    QAccessibleInterface *toggle = row->child(0);
    if (!toggle) {
        ADD_FAILURE() << "the row has no switch";
        return nullptr;
    }
    EXPECT_EQ(toggle->parent(), row);
    EXPECT_EQ(toggle->role(), QAccessible::CheckBox);
    EXPECT_TRUE(toggle->state().checkable);
    EXPECT_TRUE(toggle->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    return toggle;
}

// A screen reader that is running before the window opens: Qt makes a control's interface as soon
// as the control announces its text, and keeps that one.
class ScreenReaderRunning {
public:
    ScreenReaderRunning() { QAccessible::setActive(true); }
    ~ScreenReaderRunning() { QAccessible::setActive(false); }
    ScreenReaderRunning(const ScreenReaderRunning &) = delete;
    ScreenReaderRunning &operator=(const ScreenReaderRunning &) = delete;
};

class SettingsAccessibilityTest : public SettingsPaneFixture {
protected:
    AppConfig targetsAndRules() {
        AppConfig config = AppConfig::defaultConfig();
        BrowserTarget personal = settingsTarget(QStringLiteral("P"), firefox);
        personal.name = QStringLiteral("Firefox Personal");
        BrowserTarget work = settingsTarget(QStringLiteral("W"), firefox, false);
        work.name = QStringLiteral("Firefox Work");
        work.opensPrivately = true;
        BrowserTarget other =
            settingsTarget(QStringLiteral("O"), QStringLiteral("org.example.gone"));
        other.name = QStringLiteral("Other");
        config.targets = {personal, work, other};
        RoutingRule lost = routingRule(QStringLiteral("R2"), QStringLiteral("*.example.net"),
                                       QStringLiteral("GONE"));
        lost.isEnabled = false;
        config.rules = {routingRule(QStringLiteral("R1"), QStringLiteral("docs.example.org"),
                                    QStringLiteral("P")),
                        lost};
        return config;
    }

    SettingsView &showSettings(SettingsTab tab) {
        view = std::make_unique<SettingsView>(services(), true, tab);
        view->resize(900, 620);
        view->show();
        QApplication::setActiveWindow(view.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return *view;
    }

    // The accessible names of the widgets Tab reaches from `start`, in order.
    QStringList tabStops(QWidget *start, int count) {
        start->setFocus(Qt::TabFocusReason);
        QStringList stops;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            stops.append(focused ? accessible(focused)->text(QAccessible::Name)
                                 : QStringLiteral("(none)"));
            lastStop = focused;
        }
        return stops;
    }

    // The shown widget of type `Widget` that a screen reader calls `name`.
    template <typename Widget> Widget *named(const QString &name) {
        for (Widget *candidate : view->findChildren<Widget *>())
            if (candidate->isVisible() && accessible(candidate)->text(QAccessible::Name) == name)
                return candidate;
        return nullptr;
    }

    // The Targets pane with its first target's editor up.
    TargetsSettingsPane *showFirstTargetsEditor() {
        showSettings(SettingsTab::targets);
        auto *pane = qobject_cast<TargetsSettingsPane *>(view->pane());
        pane->listView()->setCurrentIndex(pane->listView()->model()->index(0, 0));
        QCoreApplication::processEvents();
        return pane;
    }

    // A window-modal dialog over the settings window, as the file chooser and the alerts are.
    std::unique_ptr<QDialog> openModalDialog() {
        auto dialog = std::make_unique<QDialog>(view.get());
        dialog->setWindowModality(Qt::WindowModal);
        dialog->show();
        return dialog;
    }

    std::unique_ptr<SettingsView> view;
    QWidget *lastStop = nullptr;
};

TEST_F(SettingsAccessibilityTest, EachTargetRowIsOneItemWithItsSwitch) {
    setConfig(targetsAndRules());
    showSettings(SettingsTab::targets);
    auto *pane = qobject_cast<TargetsSettingsPane *>(view->pane());
    QAccessibleInterface *list = accessible(pane->listView());
    ASSERT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(
        childNames(list),
        (QStringList{QStringLiteral("Position 1, Firefox Personal, Firefox, shown on the corvel"),
                     QStringLiteral("Firefox Work, Firefox · Private, hidden from the corvel"),
                     QStringLiteral("Position 2, Other, Not installed: org.example.gone, "
                                    "shown on the corvel")})
            .join(u'\n')
            .toStdString());
    QAccessibleInterface *firstSwitch = rowSwitch(list, 0);
    ASSERT_TRUE(firstSwitch);
    EXPECT_TRUE(firstSwitch->state().checked);
    ASSERT_TRUE(rowSwitch(list, 1));
    EXPECT_FALSE(rowSwitch(list, 1)->state().checked);

    // A screen reader presses the first row's switch: the target is hidden from the circle.
    firstSwitch->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_FALSE(config().targets.first().isEnabled);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name),
              QStringLiteral("Firefox Personal, Firefox, hidden from the corvel"));
    EXPECT_EQ(
        list->child(2)->text(QAccessible::Name),
        QStringLiteral("Position 1, Other, Not installed: org.example.gone, shown on the corvel"));

    pane->listView()->setFocus();
    pane->listView()->setCurrentIndex(pane->listView()->model()->index(2, 0));
    EXPECT_TRUE(list->child(2)->state().selected);
    EXPECT_TRUE(list->child(2)->state().focused);
    EXPECT_FALSE(list->child(0)->state().selected);
}

TEST_F(SettingsAccessibilityTest, EachRuleRowReadsItsPatternTargetAndState) {
    setConfig(targetsAndRules());
    showSettings(SettingsTab::rules);
    auto *pane = qobject_cast<RulesSettingsPane *>(view->pane());
    QAccessibleInterface *list = accessible(pane->ruleList());
    ASSERT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(childNames(list),
              (QStringList{QStringLiteral("docs.example.org, opens in Firefox Personal, enabled"),
                           QStringLiteral("*.example.net, Missing target — pick one, disabled")})
                  .join(u'\n')
                  .toStdString());
    QAccessibleInterface *toggle = rowSwitch(list, 1);
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->state().checked);
    // Each switch is told apart from the others by its rule's pattern.
    EXPECT_EQ(rowSwitch(list, 0)->text(QAccessible::Name),
              QStringLiteral("Enable rule for docs.example.org"));
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("Enable rule for *.example.net"));
    toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_TRUE(config().rules.last().isEnabled);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name),
              QStringLiteral("*.example.net, Missing target — pick one, enabled"));
}

// The corvel size slider reads, and takes, the percentage shown beside it, not its own steps.
TEST_F(SettingsAccessibilityTest, TheCorvelSizeSliderReadsThePercentageItShows) {
    store->update([](AppConfig &c) { c.pickerScale = 1.15; });
    showSettings(SettingsTab::general);
    QSlider *slider = nullptr;
    for (QSlider *candidate : view->findChildren<QSlider *>())
        if (accessible(candidate)->text(QAccessible::Name) == QStringLiteral("Corvel size"))
            slider = candidate;
    ASSERT_TRUE(slider);
    QAccessibleInterface *size = accessible(slider);
    ASSERT_EQ(size->role(), QAccessible::Slider);
    QAccessibleValueInterface *value = size->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->currentValue().toInt(), 115);
    EXPECT_EQ(value->minimumValue().toInt(), 60);
    EXPECT_EQ(value->maximumValue().toInt(), 160);
    EXPECT_EQ(value->minimumStepSize().toInt(), 5);
    EXPECT_EQ(size->text(QAccessible::Value), QStringLiteral("115%"));

    value->setCurrentValue(130);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(config().pickerScale, 1.3);
    EXPECT_EQ(value->currentValue().toInt(), 130);

    const std::unique_ptr<QDialog> dialog = openModalDialog();
    value->setCurrentValue(80);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(config().pickerScale, 1.3) << "the slider waits for the dialog";
    EXPECT_EQ(value->currentValue().toInt(), 130);
}

TEST_F(SettingsAccessibilityTest, TheEmptyStatesButtonReadsItsAmpersandAndHasNoMnemonic) {
    showSettings(SettingsTab::targets);
    auto *pane = qobject_cast<TargetsSettingsPane *>(view->pane());
    ASSERT_TRUE(pane->showsEmptyState());
    CorvelButton *detect = nullptr;
    for (CorvelButton *button : pane->findChildren<CorvelButton *>())
        if (button->isVisible() && button->kind() == CorvelButton::Kind::primary)
            detect = button;
    ASSERT_TRUE(detect);
    EXPECT_EQ(accessible(detect)->text(QAccessible::Name),
              QStringLiteral("Detect browsers & profiles"));
    EXPECT_TRUE(QKeySequence::mnemonic(detect->text()).isEmpty())
        << "no Alt shortcut comes from the text";
}

TEST_F(SettingsAccessibilityTest, TheWelcomeStepBadgesSayWhetherTheStepIsDone) {
    setConfig(targetsAndRules());
    makeDefaultBrowser(false);
    WelcomeView welcome(services(), false, [] {});
    welcome.show();
    const auto badges = [&] {
        QStringList names;
        collectNames(accessible(&welcome), names);
        return names.filter(QRegularExpression(QStringLiteral("^Step \\d")));
    };
    EXPECT_EQ(badges(),
              (QStringList{QStringLiteral("Step 1, done"), QStringLiteral("Step 2, not done"),
                           QStringLiteral("Step 3, not done")}));
    store->update([](AppConfig &c) {
        c.targets.clear();
        c.launchAtLogin = true;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(badges(),
              (QStringList{QStringLiteral("Step 1, not done"), QStringLiteral("Step 2, not done"),
                           QStringLiteral("Step 3, done")}));
}

TEST_F(SettingsAccessibilityTest, TabFollowsTheTargetsPaneFromTheTabBarDown) {
    setConfig(targetsAndRules());
    showSettings(SettingsTab::targets);
    EXPECT_EQ(QApplication::focusWidget(),
              qobject_cast<TargetsSettingsPane *>(view->pane())->listView())
        << "the keyboard starts in the list";
    // Reaching the list selects its first row, which enables the toolbar except "Move up".
    const QStringList stops = tabStops(view->tabButton(SettingsTab::general), 9);

    EXPECT_EQ(stops.mid(0, 8).join(u'|').toStdString(),
              QStringList({QStringLiteral("Detect browsers"), QStringLiteral("Corvel targets"),
                           QStringLiteral("Show Firefox Personal on the corvel"),
                           QStringLiteral("Show Firefox Work on the corvel"),
                           QStringLiteral("Show Other on the corvel"), QStringLiteral("Add target"),
                           QStringLiteral("Remove the selected target"),
                           QStringLiteral("Move clockwise (later on the circle)")})
                  .join(u'|')
                  .toStdString());
    ASSERT_TRUE(lastStop);
    EXPECT_GT(lastStop->mapTo(view.get(), QPoint()).x(), 350)
        << "after the list's toolbar comes the preview card: " << stops.last().toStdString();
}

TEST_F(SettingsAccessibilityTest, TabFollowsTheRulesPaneFromTheTabBarDown) {
    setConfig(targetsAndRules());
    showSettings(SettingsTab::rules);
    const QStringList stops = tabStops(view->tabButton(SettingsTab::general), 6);
    EXPECT_EQ(stops.mid(0, 5).join(u'|').toStdString(),
              QStringList({QStringLiteral("Skip rules"),
                           QStringLiteral("Enable rule for docs.example.org"),
                           QStringLiteral("Enable rule for *.example.net"),
                           QStringLiteral("Add Rule"), QStringLiteral("Remove")})
                  .join(u'|')
                  .toStdString());
    ASSERT_TRUE(lastStop);
    EXPECT_GT(lastStop->mapTo(view.get(), QPoint()).x(), 400)
        << "after the list's buttons comes the right column: " << stops.last().toStdString();
}

TEST_F(SettingsAccessibilityTest, HiddenWidgetsAreNotInTheTree) {
    setConfig(targetsAndRules());
    showSettings(SettingsTab::targets);
    const auto names = [&] {
        QStringList all;
        collectNames(accessible(view.get()), all);
        return all;
    };
    EXPECT_EQ(hiddenInTree(view.get()), "") << "Targets";
    EXPECT_FALSE(names().contains(QStringLiteral("Paused · resume")));

    // The paused pill joins the tree while it is shown, and leaves it again.
    store->update([](AppConfig &c) { c.pickerPaused = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(names().contains(QStringLiteral("Paused · resume")));
    EXPECT_EQ(hiddenInTree(view.get()), "") << "paused";
    store->update([](AppConfig &c) { c.pickerPaused = false; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(names().contains(QStringLiteral("Paused · resume")));

    for (const SettingsTab tab : {SettingsTab::rules, SettingsTab::general}) {
        view->selectTab(tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(hiddenInTree(view.get()), "") << "tab " << int(tab);
    }
    view->selectTab(SettingsTab::rules);
    QCoreApplication::processEvents();
    EXPECT_FALSE(names().contains(QStringLiteral("No skip rules")))
        << "the empty state is the list's hidden page";
}

TEST_F(SettingsAccessibilityTest, TheWelcomeWindowListsOnlyWhatItShows) {
    setConfig(targetsAndRules());
    makeDefaultBrowser(true);
    WelcomeView welcome(services(), true, [] {});
    welcome.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(hiddenInTree(&welcome), "");
}

// Tab goes round every control of each tab, the editors of a selected target and rule included;
// each one it stops at says what it is.
TEST_F(SettingsAccessibilityTest, EveryTabStopHasAName) {
    setConfig(targetsAndRules());
    for (const SettingsTab tab : {SettingsTab::targets, SettingsTab::rules, SettingsTab::general}) {
        showSettings(tab);
        if (auto *rules = qobject_cast<RulesSettingsPane *>(view->pane())) {
            rules->ruleList()->setCurrentRow(0);
            ASSERT_TRUE(rules->editor());
        }
        QWidget *start = view->tabButton(SettingsTab::general);
        start->setFocus(Qt::TabFocusReason);
        QStringList unnamed;
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            ASSERT_TRUE(focused);
            if (focused == start)
                break;
            if (accessible(focused)->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.append(QLatin1String(focused->metaObject()->className()));
        }
        EXPECT_EQ(unnamed.join(u' ').toStdString(), "") << "tab " << int(tab);
    }
}

// Every action a screen reader offers on a switch or a tab does what a click does: the setting
// changes, the tab's pane comes up. While a modal dialog blocks the window, none does anything.
TEST_F(SettingsAccessibilityTest, EveryActionOnASwitchOrATabDoesWhatAClickDoes) {
    const ScreenReaderRunning reader;
    AppConfig start = targetsAndRules();
    start.plainTextHotkeyEnabled = true;
    setConfig(start);
    showSettings(SettingsTab::general);
    const auto settingsSwitch = [this](const QString &label) {
        for (SettingsSwitch *toggle : view->pane()->findChildren<SettingsSwitch *>())
            if (toggle->text() == label)
                return toggle;
        return static_cast<SettingsSwitch *>(nullptr);
    };
    const struct {
        QString label;
        bool AppConfig::*setting;
    } switches[] = {
        {QStringLiteral("Global hotkey"), &AppConfig::plainTextHotkeyEnabled},
        {QStringLiteral("Pause the corvel (send every link to the fallback)"),
         &AppConfig::pickerPaused},
    };
    for (const auto &control : switches) {
        SettingsSwitch *toggle = settingsSwitch(control.label);
        ASSERT_TRUE(toggle) << control.label.toStdString();
        QAccessibleActionInterface *actions = accessible(toggle)->actionInterface();
        ASSERT_TRUE(actions);
        const QStringList names = actions->actionNames();
        EXPECT_TRUE(names.contains(QAccessibleActionInterface::toggleAction()));
        EXPECT_TRUE(names.contains(QAccessibleActionInterface::pressAction()));
        for (const QString &action : {QAccessibleActionInterface::toggleAction(),
                                      QAccessibleActionInterface::pressAction()}) {
            SCOPED_TRACE((control.label + QStringLiteral(", ") + action).toStdString());
            const bool before = config().*control.setting;
            actions->doAction(action);
            EXPECT_NE(config().*control.setting, before);
            EXPECT_EQ(toggle->isChecked(), config().*control.setting);
        }
    }

    for (const auto &[tab, action] :
         {std::pair{SettingsTab::rules, QAccessibleActionInterface::toggleAction()},
          std::pair{SettingsTab::targets, QAccessibleActionInterface::pressAction()}}) {
        SCOPED_TRACE(SettingsTabs::rawValue(tab).toStdString());
        CapsuleTabButton *button = nullptr;
        for (CapsuleTabButton *candidate : view->findChildren<CapsuleTabButton *>())
            if (candidate->tab() == tab)
                button = candidate;
        ASSERT_TRUE(button);
        accessible(button)->actionInterface()->doAction(action);
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(view->pane()->metaObject(), tab == SettingsTab::rules
                                                  ? &RulesSettingsPane::staticMetaObject
                                                  : &TargetsSettingsPane::staticMetaObject);
    }

    // A window-modal dialog over the window: the reader's actions wait, as clicks do.
    auto *dialog = new QDialog(view.get());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    CapsuleTabButton *rules = nullptr;
    for (CapsuleTabButton *candidate : view->findChildren<CapsuleTabButton *>())
        if (candidate->tab() == SettingsTab::rules)
            rules = candidate;
    for (const QString &action :
         {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()})
        accessible(rules)->actionInterface()->doAction(action);
    EXPECT_FALSE(rules->isChecked());
    EXPECT_EQ(view->pane()->metaObject(), &TargetsSettingsPane::staticMetaObject);
    delete dialog;
    accessible(rules)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view->pane()->metaObject(), &RulesSettingsPane::staticMetaObject);
}

// The target editor's "Advanced" disclosure and the toolbar's Add menu do what a click does for
// each action a screen reader offers, the menu opening once the reader has its answer (a menu
// runs until it is closed). While a modal dialog blocks the window, neither does anything.
TEST_F(SettingsAccessibilityTest, EveryActionOnAToolButtonDoesWhatAClickDoes) {
    const ScreenReaderRunning reader;
    setConfig(targetsAndRules());
    TargetsSettingsPane *pane = showFirstTargetsEditor();

    auto *advanced = named<QToolButton>(QStringLiteral("Advanced"));
    ASSERT_TRUE(advanced);
    QAccessibleInterface *disclosure = accessible(advanced);
    EXPECT_EQ(disclosure->role(), QAccessible::CheckBox);
    disclosure->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(named<QLineEdit>(QStringLiteral("Bundle ID"))) << "the raw fields are shown";

    QMenu *menu = pane->addButton()->menu();
    bool answeredFirst = false;
    bool answered = false;
    int opened = 0;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        ++opened;
        answeredFirst = answered;
        QTimer::singleShot(0, menu, &QMenu::close);
    });
    QAccessibleInterface *add = accessible(pane->addButton());
    EXPECT_TRUE(add->state().hasPopup);
    const auto doAction = [&](QAccessibleInterface *button, const QString &action) {
        answered = false;
        button->actionInterface()->doAction(action);
        answered = true;
        QCoreApplication::processEvents();
    };

    {
        const std::unique_ptr<QDialog> dialog = openModalDialog();
        for (const QString &action :
             {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction(),
              QAccessibleActionInterface::showMenuAction()}) {
            SCOPED_TRACE(action.toStdString());
            doAction(disclosure, action);
            EXPECT_TRUE(advanced->isChecked());
            EXPECT_TRUE(named<QLineEdit>(QStringLiteral("Bundle ID")));
            doAction(add, action);
            EXPECT_EQ(opened, 0) << "the menu waits for the dialog";
        }
    }

    const QStringList offered = add->actionInterface()->actionNames();
    for (const QString &action : {QAccessibleActionInterface::showMenuAction(),
                                  QAccessibleActionInterface::pressAction()}) {
        SCOPED_TRACE(action.toStdString());
        EXPECT_TRUE(offered.contains(action));
        opened = 0;
        answeredFirst = false;
        doAction(add, action);
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(answeredFirst) << "the menu opened inside the reader's call";
    }
    doAction(disclosure, QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(named<QLineEdit>(QStringLiteral("Bundle ID"))) << "the raw fields are hidden";
}

// Every edit a screen reader makes in a text field is made as typing makes it, so the target or
// the rule changes with the field. While a modal dialog blocks the window, neither changes.
TEST_F(SettingsAccessibilityTest, EveryEditInATextFieldIsTheUsersEdit) {
    const ScreenReaderRunning reader;
    setConfig(targetsAndRules());
    showFirstTargetsEditor();
    auto *name = named<QLineEdit>(QStringLiteral("Name"));
    ASSERT_TRUE(name);
    QAccessibleInterface *field = accessible(name);
    ASSERT_EQ(field->role(), QAccessible::EditableText);
    ASSERT_TRUE(field->textInterface());
    ASSERT_TRUE(field->editableTextInterface());
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("Firefox Personal"));
    EXPECT_EQ(field->textInterface()->text(8, 16), QStringLiteral("Personal"));
    EXPECT_TRUE(field->state().editable);

    const struct {
        const char *edit;
        std::function<void(QAccessibleInterface *)> make;
        QString result;
    } edits[] = {
        {"replace", [](auto *f) { f->editableTextInterface()->replaceText(0, 7, "Mozilla"); },
         QStringLiteral("Mozilla Personal")},
        {"insert", [](auto *f) { f->editableTextInterface()->insertText(16, " 2"); },
         QStringLiteral("Mozilla Personal 2")},
        {"delete", [](auto *f) { f->editableTextInterface()->deleteText(0, 8); },
         QStringLiteral("Personal 2")},
        {"set the value", [](auto *f) { f->setText(QAccessible::Value, "Home"); },
         QStringLiteral("Home")},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.edit);
        edit.make(field);
        QCoreApplication::processEvents();
        EXPECT_EQ(name->text(), edit.result);
        EXPECT_EQ(config().targets.first().name, edit.result);
    }
    {
        const std::unique_ptr<QDialog> dialog = openModalDialog();
        field->editableTextInterface()->insertText(0, "My ");
        field->setText(QAccessible::Value, "Away");
        QCoreApplication::processEvents();
        EXPECT_EQ(name->text(), QStringLiteral("Home"));
        EXPECT_EQ(config().targets.first().name, QStringLiteral("Home"));
    }

    showSettings(SettingsTab::rules);
    auto *rules = qobject_cast<RulesSettingsPane *>(view->pane());
    rules->ruleList()->setCurrentRow(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(rules->editor());
    QLineEdit *host = rules->editor()->findChildren<QLineEdit *>().value(0);
    ASSERT_TRUE(host);
    ASSERT_EQ(host->text(), QStringLiteral("docs.example.org"));
    accessible(host)->editableTextInterface()->replaceText(0, 4, "wiki");
    QCoreApplication::processEvents();
    EXPECT_EQ(config().rules.first().pattern, QStringLiteral("wiki.example.org"));
}

// A screen reader opens every drop-down's list as a click does, and not while a modal dialog
// blocks the window; the list stays the drop-down's one child.
TEST_F(SettingsAccessibilityTest, EveryDropDownOpensOnlyAsAClickWould) {
    const ScreenReaderRunning reader;
    setConfig(targetsAndRules());
    QList<QComboBox *> choices;
    for (const SettingsTab tab : {SettingsTab::general, SettingsTab::targets}) {
        if (tab == SettingsTab::targets)
            showFirstTargetsEditor();
        else
            showSettings(tab);
        choices.clear();
        for (QComboBox *choice : view->findChildren<QComboBox *>())
            if (choice->isVisible())
                choices.append(choice);
        ASSERT_GE(choices.size(), tab == SettingsTab::general ? 3 : 1);
        for (QComboBox *choice : choices) {
            QAccessibleInterface *menu = accessible(choice);
            SCOPED_TRACE(menu->text(QAccessible::Name).toStdString());
            ASSERT_EQ(menu->childCount(), 1);
            EXPECT_EQ(menu->child(0)->role(), QAccessible::List);
            QAccessibleActionInterface *actions = menu->actionInterface();
            for (const QString &action : {QAccessibleActionInterface::showMenuAction(),
                                          QAccessibleActionInterface::pressAction()}) {
                {
                    const std::unique_ptr<QDialog> dialog = openModalDialog();
                    actions->doAction(action);
                    EXPECT_FALSE(choice->view()->isVisible())
                        << action.toStdString() << ": the list waits for the dialog";
                    choice->hidePopup();
                }
                actions->doAction(action);
                EXPECT_TRUE(choice->view()->isVisible()) << action.toStdString();
                EXPECT_TRUE(menu->state().expanded);
                choice->hidePopup();
            }
        }
    }
}

} // namespace
