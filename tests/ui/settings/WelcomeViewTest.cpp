#include "settings/WelcomeView.h"
#include "settings/CorvelSwitch.h"
#include "support/WaitUntil.h"
#include "theme/CorvelButtons.h"
#include "unit/settings/SettingsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

namespace {

class WelcomeViewTest : public SettingsFixture {
protected:
    WelcomeView &show(const AppConfig &config, bool isDefault) {
        makeStore(config);
        makeDefaultBrowser(isDefault);
        view = std::make_unique<WelcomeView>(services(), isDefault, [this] { ++continued; });
        view->show();
        return *view;
    }

    int continued = 0;
    std::unique_ptr<WelcomeView> view;
};

TEST_F(WelcomeViewTest, RescanCountsWhatItAddedAndTheFirstStepTurnsDone) {
    show(AppConfig::defaultConfig(), true);
    EXPECT_EQ(view->stepTitle(1)->text(), QStringLiteral("No browsers found yet"));
    EXPECT_FALSE(view->stepDone(1));
    EXPECT_TRUE(view->stepDone(2));
    EXPECT_FALSE(view->setDefaultButton()->isVisibleTo(view.get()));

    installed = {settingsTarget("ONE", QStringLiteral("org.mozilla.firefox"))};
    QTest::mouseClick(view->rescanButton(), Qt::LeftButton);
    EXPECT_EQ(view->stepTitle(1)->text(), QStringLiteral("1 targets on your corvel"));
    EXPECT_EQ(view->stepDetail(1)->text(), QStringLiteral("Added 1 new target."));
    EXPECT_TRUE(view->stepDone(1));

    QTest::mouseClick(view->rescanButton(), Qt::LeftButton);
    EXPECT_EQ(view->stepDetail(1)->text(), QStringLiteral("Nothing new found."));
}

TEST_F(WelcomeViewTest, TheLaunchSwitchStoresWhatTheLoginItemReallyIs) {
    show(AppConfig::defaultConfig(), false);
    EXPECT_TRUE(view->setDefaultButton()->isVisibleTo(view.get()));

    QTest::mouseClick(view->launchSwitch(), Qt::LeftButton);
    EXPECT_TRUE(store->config().launchAtLogin);
    EXPECT_TRUE(QFile::exists(loginItem.entryPath()));
    EXPECT_TRUE(view->stepDone(3));

    // A login item that cannot be written leaves the switch off.
    QTest::mouseClick(view->launchSwitch(), Qt::LeftButton);
    ASSERT_FALSE(store->config().launchAtLogin);
    QDir(root.path() + QStringLiteral("/xdg/autostart")).removeRecursively();
    QFile blocker(root.path() + QStringLiteral("/xdg/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder should be";
    blocker.close();
    QTest::mouseClick(view->launchSwitch(), Qt::LeftButton);
    EXPECT_FALSE(store->config().launchAtLogin);
    EXPECT_FALSE(view->launchSwitch()->isChecked());
}

// An autostart entry the user wrote is shown as what it does and cannot be switched from here.
TEST_F(WelcomeViewTest, TheLaunchSwitchLeavesAnAutostartEntryTheUserWrote) {
    const QByteArray handWritten = "[Desktop Entry]\nType=Application\nName=Vorlotap\n"
                                   "Exec=sh -c \"sleep 20; exec vorlotap\"\n";
    QDir().mkpath(QFileInfo(loginItem.entryPath()).absolutePath());
    QFile entry(loginItem.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(handWritten);
    entry.close();
    show(AppConfig::defaultConfig(), false);

    EXPECT_TRUE(view->launchSwitch()->isChecked());
    EXPECT_FALSE(view->launchSwitch()->isEnabled());
    QTest::mouseClick(view->launchSwitch(), Qt::LeftButton);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), handWritten);
}

TEST_F(WelcomeViewTest, OpenSettingsRunsTheContinuation) {
    show(AppConfig::defaultConfig(), false);
    QTest::mouseClick(view->openSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(continued, 1);
}

TEST_F(WelcomeViewTest, NothingMovesWhenAStepChangesItsTexts) {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {settingsTarget("ONE", QStringLiteral("org.mozilla.firefox"))};
    show(config, false);
    view->resize(540, 660);
    // Where the step cards and the button below them stand (a card's texts are centred in it).
    const auto places = [this] {
        QCoreApplication::processEvents();
        QList<int> edges;
        for (int step = 1; step <= 3; ++step) {
            const QWidget *card = view->stepTitle(step)->parentWidget();
            const QRect box(card->mapTo(view.get(), QPoint()), card->size());
            edges << box.top() << box.bottom();
        }
        edges << view->openSettingsButton()->mapTo(view.get(), QPoint()).y();
        return edges;
    };
    const QList<int> before = places();

    QTest::mouseClick(view->rescanButton(), Qt::LeftButton);
    ASSERT_EQ(view->stepDetail(1)->text(), QStringLiteral("Nothing new found."));
    EXPECT_EQ(places(), before) << "after Re-scan";

    QTest::mouseClick(view->setDefaultButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return view->stepDone(2); }));
    EXPECT_EQ(places(), before) << "after Set Default";
}

} // namespace
