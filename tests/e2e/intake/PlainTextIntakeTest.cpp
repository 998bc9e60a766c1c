#include "IntakeFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const QString selectedText = QStringLiteral("please read https://rule.example/selected today");

} // namespace

// Another X client whose selected text is `selectedText` (it owns the PRIMARY
// selection).
TEST(IntakeClient, DISABLED_SelectsText) {
    QGuiApplication::clipboard()->setText(selectedText, QClipboard::Selection);
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->ownsSelection(); }));
    QTextStream(stdout) << "selected" << Qt::endl;
    waitUntil([] { return false; }, 4 * patientTimeoutMs);
}

TEST_F(IntakeTest, TheHotkeyRoutesTheFirstLinkOfTheTextSelectedInAnotherClient) {
    start();
    QProcessEnvironment environment = vorlotap->environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    selectionOwner.setProcessEnvironment(environment);
    selectionOwner.setProcessChannelMode(QProcess::MergedChannels);
    selectionOwner.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=IntakeClient.DISABLED_SelectsText")});
    QByteArray output;
    ASSERT_TRUE(waitUntil([&] {
        return (output += selectionOwner.readAll()).contains("selected");
    })) << output.toStdString();

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")});

    EXPECT_EQ(browsers.waitForLaunches(1),
              QList<StandInLaunch>{firefox(QStringLiteral("https://rule.example/selected"))});
    const QStringList startupIds = browsers.startupIds();
    ASSERT_EQ(startupIds.size(), 1);
    EXPECT_TRUE(startupIds.first().contains(QRegularExpression(QStringLiteral("_TIME[1-9]\\d*$"))))
        << "the browser comes forward as started by the hotkey: "
        << startupIds.first().toStdString();
}

TEST_F(IntakeTest, TextWithoutALinkShowsNoLinkFound) {
    start();
    ASSERT_FALSE(windowShown());
    ASSERT_EQ(vorlotap->send({QStringLiteral("--text")}, "nothing to open here\n").exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return windowShown(); })) << "the HUD";

    ASSERT_EQ(
        vorlotap->send({QStringLiteral("--text")}, "open https://rule.example/text.").exitCode, 0);
    EXPECT_EQ(browsers.waitForLaunches(1),
              QList<StandInLaunch>{firefox(QStringLiteral("https://rule.example/text"))});
}
