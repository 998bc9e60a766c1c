#include "SettingsWindowLook.h"
#include "e2e/shell/RunningVorlotapTest.h"
#include "support/AccessibilityBus.h"

#include <QHash>

namespace {

using namespace e2e;

class SettingsWindowTest : public RunningVorlotapTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunningVorlotapTest::SetUp());
        QString error;
        ASSERT_TRUE(accessibility.start(*vorlotap, &error)) << error.toStdString();
    }

    // The first visible window with exactly this title, or none.
    std::optional<QRect> windowFrame(const QString &title) {
        const auto found = vorlotap->run(
            QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             u'^' + title + u'$', QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
        if (found.exitCode != 0 || !found.output.contains("WINDOW="))
            return std::nullopt;
        QHash<QByteArray, int> values;
        for (const QByteArray &line : found.output.split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0 && !values.contains(line.left(equals)))
                values.insert(line.left(equals), line.mid(equals + 1).toInt());
        }
        return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"),
                     values.value("HEIGHT"));
    }
    QByteArray windowID(const QString &title) {
        const auto found = vorlotap->run(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), u'^' + title + u'$'});
        return found.exitCode == 0 ? found.output.split('\n').first().trimmed() : QByteArray();
    }

    AccessibilityBus accessibility;
};

TEST_F(SettingsWindowTest, ANewUserGoesFromTheWelcomeToSettingsAndHidesATarget) {
    vorlotap->setUserDefault(UserDefaults::hasCompletedFirstRunKey, false);
    ASSERT_NO_FATAL_FAILURE(startWith(twoBrowsers()));
    const QString welcome = QStringLiteral("Welcome to Vorlotap");
    const QString settings = QStringLiteral("Vorlotap Settings");
    ASSERT_TRUE(waitUntil([&] { return windowFrame(welcome).has_value(); }))
        << "a first start shows the welcome window";

    // Return presses "Open Settings".
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
             QString::fromUtf8(windowID(welcome)), QStringLiteral("key"),
             QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] { return windowFrame(settings).has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return !windowFrame(welcome).has_value(); }));

    // The second row's switch (Firefox) sits at the right end of the 350-point list column; the
    // click waits until the list has its rows there.
    const QPoint switchInWindow(309, 216);
    QString there;
    ASSERT_TRUE(waitUntil([&] {
        there = settingsControlAt(*vorlotap, switchInWindow);
        return there == QStringLiteral("check box: Show Firefox on the corvel");
    })) << there.toStdString();
    const QRect frame = *windowFrame(settings);
    const QPoint secondSwitch = frame.topLeft() + switchInWindow;
    xdotool({QStringLiteral("mousemove"), QString::number(secondSwitch.x()),
             QString::number(secondSwitch.y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] {
        const auto written = AppConfig::decode(vorlotap->readConfig()).config;
        return written && written->targets.size() == 2 && !written->targets[1].isEnabled;
    })) << vorlotap->readConfig().toStdString();
    const auto written = AppConfig::decode(vorlotap->readConfig()).config;
    EXPECT_TRUE(written->targets[0].isEnabled) << "only the clicked switch changed";

    // The next picker has only Chrome: "2" picks nothing, "1" opens Chrome.
    const int windowsBefore = visibleWindows();
    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() > windowsBefore; }));
    xdotool({QStringLiteral("key"), QStringLiteral("2")});
    xdotool({QStringLiteral("key"), QStringLiteral("1")});
    const QList<StandInLaunch> expected = {{QStringLiteral("google-chrome"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
}

} // namespace
