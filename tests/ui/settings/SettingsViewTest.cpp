#include "settings/SettingsView.h"
#include "picker/CirclePreviewView.h"
#include "settings/CapsuleTabButton.h"
#include "settings/ConfigIssueBanner.h"
#include "settings/CorvelSwitch.h"
#include "settings/GeneralSettingsPane.h"
#include "settings/HotkeyRecorderView.h"
#include "settings/StatusPillButton.h"
#include "settings/TargetListModel.h"
#include "settings/TargetRowWidget.h"
#include "settings/TargetsSettingsPane.h"
#include "support/RefusedWrites.h"
#include "support/WaitUntil.h"
#include "unit/settings/SettingsFixture.h"

#include "theme/CorvelButtons.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

const QString firefox = QStringLiteral("org.mozilla.firefox");

AppConfig threeTargets() {
    AppConfig config;
    config.targets = {settingsTarget("A", firefox), settingsTarget("B", firefox),
                      settingsTarget("C", firefox)};
    return config;
}

QStringList order(const ConfigStore &store) {
    QStringList ids;
    for (const BrowserTarget &target : store.config().targets)
        ids.append(target.id);
    return ids;
}

class SettingsViewTest : public SettingsFixture {
protected:
    SettingsView &show(const AppConfig &config = threeTargets(), bool isDefault = true) {
        makeStore(config);
        makeDefaultBrowser(isDefault);
        view = std::make_unique<SettingsView>(services(), isDefault);
        view->resize(900, 620);
        view->show();
        return *view;
    }
    TargetsSettingsPane *targetsPane() const {
        return qobject_cast<TargetsSettingsPane *>(view->pane());
    }
    // The header's pills on screen, left to right.
    QStringList shownPills() const {
        QList<QWidget *> pills;
        for (QWidget *pill : {static_cast<QWidget *>(view->pausedButton()),
                              static_cast<QWidget *>(view->defaultPill()),
                              static_cast<QWidget *>(view->notDefaultButton())})
            if (pill->isVisible())
                pills.append(pill);
        std::sort(pills.begin(), pills.end(), [](QWidget *a, QWidget *b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        QStringList names;
        for (QWidget *pill : pills)
            names.append(pill->accessibleName());
        return names;
    }

    // config.json leads into a volume that is mounted later, by mountVolume().
    QString volume() const { return root.path() + QStringLiteral("/volume"); }
    void showWithTheFileOnAVolumeNotMounted() {
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(QFile::link(volume() + QStringLiteral("/config.json"), configPath()));
        openStore();
        makeDefaultBrowser(true);
        view = std::make_unique<SettingsView>(services(), true);
        view->show();
    }
    // The volume comes with the user's file: the three targets A, B and C.
    void mountVolume() const {
        ASSERT_TRUE(QDir().mkpath(volume()));
        QFile file(volume() + QStringLiteral("/config.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(threeTargets().encodedData().value());
    }

    std::unique_ptr<SettingsView> view;
};

TEST_F(SettingsViewTest, PausedAndNotDefaultShowsBothWarningsPausedFirst) {
    AppConfig config = threeTargets();
    config.pickerPaused = true;
    show(config, false);
    EXPECT_EQ(shownPills(), QStringList({"Paused · resume", "Not default · fix"}));

    QTest::mouseClick(view->pausedButton(), Qt::LeftButton);
    EXPECT_FALSE(store->config().pickerPaused);
    EXPECT_TRUE(store->hasPendingSave());
    EXPECT_EQ(shownPills(), QStringList({"Not default · fix"}));

    // The pill changes only once the request has ended and the check finds Vorlotap.
    QTest::mouseClick(view->notDefaultButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return shownPills() == QStringList({"Default browser"}); }));
}

TEST_F(SettingsViewTest, TheBannerFollowsTheFileOnDisk) {
    show();
    EXPECT_FALSE(view->banner()->isVisibleTo(view.get()));

    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{ \"targets\": 42 }");
    file.close();
    store->reload();
    ASSERT_TRUE(store->loadIssue());
    EXPECT_TRUE(view->banner()->isVisibleTo(view.get()));
    EXPECT_EQ(view->banner()->issue(), *store->loadIssue());
    EXPECT_TRUE(view->banner()->issueLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The panes keep the last good configuration.
    EXPECT_EQ(order(*store), QStringList({"A", "B", "C"}));

    QTest::mouseClick(view->banner()->revealButton(), Qt::LeftButton);
    EXPECT_EQ(revealer.revealed, QStringList({configPath()}));

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(threeTargets().encodedData().value());
    file.close();
    store->reload();
    EXPECT_FALSE(view->banner()->isVisibleTo(view.get()));
}

TEST_F(SettingsViewTest, TheBannerSaysWhileAnEditIsNotSaved) {
    show();
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    TargetsSettingsPane *pane = targetsPane();
    FileSizeLimit full;

    full.refuse();
    QTest::mouseClick(pane->rowWidget(1)->shownSwitch(), Qt::LeftButton);
    store->flushPendingSave();
    full.allow();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_TRUE(view->banner()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->banner()->title().contains(QStringLiteral("aren't saved")))
        << view->banner()->title().toStdString();
    EXPECT_EQ(view->banner()->issue(), QStringLiteral("Saving config failed: File too large"));
    EXPECT_FALSE(pane->rowWidget(1)->shownSwitch()->isChecked()) << "the edit stays on screen";

    QTest::mouseClick(pane->rowWidget(2)->shownSwitch(), Qt::LeftButton);
    store->flushPendingSave();
    EXPECT_FALSE(view->banner()->isVisibleTo(view.get()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<AppConfig> saved = AppConfig::decode(file.readAll()).config;
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->targets[1].isEnabled);
    EXPECT_FALSE(saved->targets[2].isEnabled);
}

TEST_F(SettingsViewTest, TheBannerSaysWhereAnOverwrittenHandEditWent) {
    show();
    store->update([](AppConfig &config) { config.alwaysAsk = !config.alwaysAsk; });
    AppConfig handEdit = threeTargets();
    handEdit.pickerScale = 1.5;
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(handEdit.encodedData().value());
    file.close();
    store->flushPendingSave();

    ASSERT_TRUE(store->overwrittenEditBackup());
    const QString kept = QFileInfo(*store->overwrittenEditBackup()).fileName();
    EXPECT_TRUE(kept.startsWith(QStringLiteral("config.overwritten-"))) << kept.toStdString();
    EXPECT_TRUE(view->banner()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->banner()->issue().endsWith(kept)) << view->banner()->issue().toStdString();
    QTest::mouseClick(view->banner()->revealButton(), Qt::LeftButton);
    EXPECT_EQ(revealer.revealed, QStringList({*store->overwrittenEditBackup()}));
}

TEST_F(SettingsViewTest, TheBannerSaysWhileAFileUnreadableAtStartIsAwaited) {
    ASSERT_NO_FATAL_FAILURE(showWithTheFileOnAVolumeNotMounted());

    EXPECT_TRUE(view->banner()->isVisibleTo(view.get()));
    EXPECT_EQ(view->banner()->title(),
              QStringLiteral("config.json couldn't be read — using freshly detected browsers "
                             "until it can be"));
    ASSERT_TRUE(store->loadIssue());
    EXPECT_EQ(view->banner()->issue(), *store->loadIssue());

    ASSERT_NO_FATAL_FAILURE(mountVolume());
    EXPECT_TRUE(waitUntil([&] { return !view->banner()->isVisibleTo(view.get()); }));
    EXPECT_EQ(order(*store), QStringList({"A", "B", "C"}));
}

TEST_F(SettingsViewTest, TheBannerNamesAChangeThatGaveWayToTheFileWhenItCameBack) {
    ASSERT_NO_FATAL_FAILURE(showWithTheFileOnAVolumeNotMounted());
    store->update([](AppConfig &config) { config.pickerPaused = true; });
    store->flushPendingSave();
    ASSERT_TRUE(store->saveIssue()) << "nothing can be written where the link leads";

    ASSERT_NO_FATAL_FAILURE(mountVolume());
    ASSERT_TRUE(waitUntil([&] { return order(*store) == QStringList({"A", "B", "C"}); }));

    EXPECT_TRUE(view->banner()->isVisibleTo(view.get()));
    EXPECT_EQ(view->banner()->title(),
              QStringLiteral(
                  "Changes made here weren't saved — your config.json is back and is in force"));
    EXPECT_TRUE(view->banner()->issue().endsWith(QStringLiteral("Not saved: Pause the corvel")))
        << view->banner()->issue().toStdString();
}

// One notch of the wheel over the middle of `widget`, as the window system delivers it (a
// spontaneous event, which the application passes up to the page when the widget ignores it).
void wheelOver(QWidget *widget, int delta) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(widget, &wheel);
}

TEST_F(SettingsViewTest, NoDropDownChangesUnderAWheelThatPassesOverIt) {
    AppConfig config = threeTargets();
    config.rules = {RoutingRule{QStringLiteral("R"), QStringLiteral("a.example"),
                                QStringLiteral("B"), true, std::nullopt}};
    config.fallbackTargetID = QStringLiteral("B");
    show(config);
    QStringList seen;
    for (SettingsTab tab : SettingsTabs::allCases()) {
        view->selectTab(tab);
        QApplication::processEvents();
        for (QComboBox *menu : view->findChildren<QComboBox *>()) {
            if (!menu->isVisible())
                continue;
            SCOPED_TRACE(menu->accessibleName().toStdString());
            seen.append(menu->accessibleName());
            view->pane()->setFocus();
            ASSERT_FALSE(menu->hasFocus());
            const AppConfig before = store->config();
            const int index = menu->currentIndex();
            for (int delta : {-120, 120, -120}) {
                wheelOver(menu, delta);
                EXPECT_EQ(menu->currentIndex(), index);
                EXPECT_EQ(store->config(), before);
            }
            EXPECT_FALSE(menu->hasFocus());
        }
    }
    EXPECT_EQ(seen.size(), 5) << seen.join(u',').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("Browser"))) << seen.join(u',').toStdString();
}

TEST_F(SettingsViewTest, OnlyTheChosenPaneExistsAndStartsAfresh) {
    show();
    QPointer<QWidget> first = view->pane();
    ASSERT_TRUE(targetsPane());
    EXPECT_EQ(targetsPane()->model().selectedTargetID(), QStringLiteral("A"));
    targetsPane()->listView()->setCurrentIndex(targetsPane()->listModel()->index(2));
    EXPECT_EQ(targetsPane()->model().selectedTargetID(), QStringLiteral("C"));

    QTest::mouseClick(view->tabButton(SettingsTab::general), Qt::LeftButton);
    EXPECT_EQ(view->selectedTab(), SettingsTab::general);
    EXPECT_TRUE(first.isNull()) << "the Targets pane is gone";
    EXPECT_TRUE(view->tabButton(SettingsTab::general)->isChecked());
    EXPECT_FALSE(view->tabButton(SettingsTab::targets)->isChecked());

    QTest::mouseClick(view->tabButton(SettingsTab::targets), Qt::LeftButton);
    ASSERT_TRUE(targetsPane());
    EXPECT_EQ(targetsPane()->model().selectedTargetID(), QStringLiteral("A"));
    EXPECT_FALSE(targetsPane()->model().detectMessage());
}

// Leaving the General pane in the middle of a recording gives the hotkey back; the pane hears
// nothing of it while it goes (the sanitizers catch a call on a pane half destroyed).
TEST_F(SettingsViewTest, ATabChangeDuringARecordingGivesTheHotkeyBack) {
    AppConfig config = threeTargets();
    config.plainTextHotkeyEnabled = true;
    show(config);
    hotkey.start();
    ASSERT_TRUE(carbon.registered);
    QTest::mouseClick(view->tabButton(SettingsTab::general), Qt::LeftButton);
    auto *general = qobject_cast<GeneralSettingsPane *>(view->pane());
    ASSERT_TRUE(general);
    QTest::mouseClick(general->recorder(), Qt::LeftButton);
    ASSERT_TRUE(general->recorder()->isRecording());
    EXPECT_FALSE(carbon.registered) << "the hotkey rests while a shortcut is recorded";

    QTest::mouseClick(view->tabButton(SettingsTab::targets), Qt::LeftButton);
    EXPECT_TRUE(targetsPane());
    EXPECT_TRUE(carbon.registered);
}

TEST_F(SettingsViewTest, ActivationReadsTheDefaultBrowserAgain) {
    show(threeTargets(), true);
    makeDefaultBrowser(false);
    view->handleDidBecomeActive();
    EXPECT_EQ(shownPills(), QStringList({"Not default · fix"}));
}

TEST_F(SettingsViewTest, DraggingARowThroughTheListModelReordersTheCircle) {
    show();
    TargetsSettingsPane *pane = targetsPane();
    TargetListModel *rows = pane->listModel();

    // The list's own move: A dropped before C.
    ASSERT_TRUE(rows->moveRow({}, 0, {}, 2));
    EXPECT_EQ(order(*store), QStringList({"B", "A", "C"}));
    EXPECT_EQ(pane->rowWidget(0)->badgeLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(pane->rowWidget(0)->targetID(), QStringLiteral("B"));
    EXPECT_EQ(pane->previewView()->preview().targets.first().id, QStringLiteral("B"));

    // Dropped on its own row, or just below it: nothing moves and nothing is saved again.
    store->flushPendingSave();
    EXPECT_TRUE(rows->moveRow({}, 1, {}, 1));
    EXPECT_TRUE(rows->moveRow({}, 1, {}, 2));
    EXPECT_EQ(order(*store), QStringList({"B", "A", "C"}));
    EXPECT_FALSE(store->hasPendingSave());
}

TEST_F(SettingsViewTest, TheSwitchHidesATargetAndEditsElsewhereShowAtOnce) {
    show();
    TargetsSettingsPane *pane = targetsPane();
    QTest::mouseClick(pane->rowWidget(1)->shownSwitch(), Qt::LeftButton);
    EXPECT_FALSE(store->config().targets[1].isEnabled);
    EXPECT_EQ(pane->rowWidget(1)->badgeLabel()->text(), QStringLiteral("·"));
    EXPECT_EQ(pane->rowWidget(2)->badgeLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(pane->shownCountLabel()->text(), QStringLiteral("2 shown"));

    // Another pane (or the file) hides the rest: the switches follow without writing back.
    store->update([](AppConfig &config) {
        for (BrowserTarget &target : config.targets)
            target.isEnabled = false;
    });
    store->flushPendingSave();
    EXPECT_FALSE(pane->rowWidget(0)->shownSwitch()->isChecked());
    EXPECT_FALSE(pane->previewView()->isVisibleTo(pane));
    EXPECT_FALSE(store->hasPendingSave());
}

TEST_F(SettingsViewTest, KeyboardRemovesTheSelectedTargetAndTheLastOneLeavesTheEmptyState) {
    show();
    TargetsSettingsPane *pane = targetsPane();
    pane->listView()->setFocus();
    pane->listView()->setCurrentIndex(pane->listModel()->index(1));
    QTest::keyClick(pane->listView(), Qt::Key_Delete);
    EXPECT_EQ(order(*store), QStringList({"A", "C"}));
    EXPECT_EQ(pane->model().selectedTargetID(), QStringLiteral("C"));

    QTest::keyClick(pane->listView(), Qt::Key_Up);
    EXPECT_EQ(pane->model().selectedTargetID(), QStringLiteral("A"));
    QTest::keyClick(pane->listView(), Qt::Key_Delete);
    QTest::keyClick(pane->listView(), Qt::Key_Delete);
    EXPECT_TRUE(store->config().targets.isEmpty());
    EXPECT_TRUE(pane->showsEmptyState());
    EXPECT_FALSE(pane->removeButton()->isEnabled());
}

TEST_F(SettingsViewTest, EveryControlHasAnAccessibleName) {
    show();
    for (QWidget *widget : view->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(view.get()) || widget->focusPolicy() == Qt::NoFocus ||
            qobject_cast<QScrollBar *>(widget))
            continue;
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget) ||
            qobject_cast<QAbstractSlider *>(widget) || qobject_cast<QAbstractItemView *>(widget)) {
            EXPECT_FALSE(widget->accessibleName().isEmpty())
                << widget->metaObject()->className() << " " << widget->toolTip().toStdString();
        }
    }
}

} // namespace
