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

// Another X client that first selects `selected` (PRIMARY), then copies `copied` (CLIPBOARD), or
// the other way round when INTAKE_COPY_FIRST is set.
TEST(IntakeClient, DISABLED_SelectsAndCopies) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString selected = qEnvironmentVariable("INTAKE_SELECTED");
    const QString copied = qEnvironmentVariable("INTAKE_COPIED");
    const auto select = [&] {
        clipboard->setText(selected, QClipboard::Selection);
        ASSERT_TRUE(waitUntil([&] { return clipboard->ownsSelection(); }));
    };
    const auto copy = [&] {
        clipboard->setText(copied, QClipboard::Clipboard);
        ASSERT_TRUE(waitUntil([&] { return clipboard->ownsClipboard(); }));
    };
    if (qEnvironmentVariableIsSet("INTAKE_COPY_FIRST")) {
        copy();
        select();
    } else {
        select();
        copy();
    }
    QTextStream(stdout) << "selected" << Qt::endl;
    waitUntil([] { return false; }, 4 * patientTimeoutMs);
}

// Starts another X client as the test binary's disabled test `clientTest`.
void IntakeTest::startSelectionOwner(const QString &clientTest,
                                     const QList<std::pair<QString, QString>> &variables) {
    QProcessEnvironment environment = vorlotap->environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    selectionOwner.setProcessEnvironment(environment);
    selectionOwner.setProcessChannelMode(QProcess::MergedChannels);
    selectionOwner.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=IntakeClient.") + clientTest});
    QByteArray output;
    ASSERT_TRUE(waitUntil([&] {
        return (output += selectionOwner.readAll()).contains("selected");
    })) << output.toStdString();
}

TEST_F(IntakeTest, TheHotkeyRoutesTheFirstLinkOfTheTextSelectedInAnotherClient) {
    start();
    ASSERT_NO_FATAL_FAILURE(startSelectionOwner(QStringLiteral("DISABLED_SelectsText")));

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

// The user selected a link earlier and then used a browser's "Copy Link": the link just copied is
// the one meant. With words selected after copying, the copied link is still found.
TEST_F(IntakeTest, TheHotkeyTakesWhatWasSetLastOfSelectionAndClipboard) {
    const struct {
        const char *name;
        QString selected;
        QString copied;
        bool copyFirst;
        QString opened;
    } cases[] = {
        {"copied after selecting", "https://rule.example/old-selection",
         "https://rule.example/copied", false, "https://rule.example/copied"},
        {"words selected after copying", "just some words", "https://rule.example/copied", true,
         "https://rule.example/copied"},
    };
    start();
    for (const auto &c : cases) {
        browsers.clearLaunches();
        QList<std::pair<QString, QString>> variables = {{"INTAKE_SELECTED", c.selected},
                                                        {"INTAKE_COPIED", c.copied}};
        if (c.copyFirst)
            variables.emplaceBack(QStringLiteral("INTAKE_COPY_FIRST"), QStringLiteral("1"));
        ASSERT_NO_FATAL_FAILURE(
            startSelectionOwner(QStringLiteral("DISABLED_SelectsAndCopies"), variables))
            << c.name;

        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")});

        EXPECT_EQ(browsers.waitForLaunches(1), QList<StandInLaunch>{firefox(c.opened)}) << c.name;
        selectionOwner.kill();
        selectionOwner.waitForFinished();
    }
}
