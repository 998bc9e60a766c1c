#include "Screenshot.h"
#include "SettingsWindowLook.h"
#include "e2e/shell/RunningVorlotapTest.h"
#include "support/AccessibilityBus.h"

namespace {

using namespace e2e;

const QString settingsTitle = QStringLiteral("Vorlotap Settings");

class TargetEditorOnDisplayTest : public RunningVorlotapTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunningVorlotapTest::SetUp());
        QString error;
        ASSERT_TRUE(accessibility.start(*vorlotap, &error)) << error.toStdString();
    }

    QString visibleWindowNamed(const QString &title) {
        const auto found = vorlotap->run(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), u'^' + title + u'$'});
        return found.exitCode == 0 ? QString::fromUtf8(found.output.split('\n').first().trimmed())
                                   : QString();
    }

    // A second launch opens the settings, on the Targets pane with the first target selected;
    // puts the keyboard on the editor's name field.
    void openSettingsAtTheNameField() {
        ASSERT_EQ(vorlotap->send({}).exitCode, 0);
        ASSERT_TRUE(waitUntil([&] { return !visibleWindowNamed(settingsTitle).isEmpty(); }));
        const QString window = visibleWindowNamed(settingsTitle);
        xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window,
                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("windowsize"),
                 QStringLiteral("--sync"), window, QStringLiteral("1000"), QStringLiteral("760")});

        // The editor's name field stands below the preview card in the right column, once the
        // window has been laid out at its new size.
        const QPoint nameField(766, 667);
        const QString nameControl = QStringLiteral("text: Name");
        QString found;
        ASSERT_TRUE(waitUntil([&] {
            return (found = settingsControlAt(*vorlotap, nameField)) == nameControl;
        })) << found.toStdString()
            << " where the name field should be";
        xdotool({QStringLiteral("mousemove"), QString::number(nameField.x()),
                 QString::number(nameField.y()), QStringLiteral("click"), QStringLiteral("1")});
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        ASSERT_TRUE(waitUntil([&] {
            return (found = focusedSettingsControl(*vorlotap)) == nameControl;
        })) << "the keyboard is on "
            << found.toStdString();
    }

    std::optional<AppConfig> writtenConfig() {
        return AppConfig::decode(vorlotap->readConfig()).config;
    }

    AccessibilityBus accessibility;
};

TEST_F(TargetEditorOnDisplayTest,
       RenamingATargetAndSwitchingItsProfileReachThePickerAndTheBrowser) {
    browsers.writeChromiumProfiles(QStringLiteral(".config/google-chrome"),
                                   {{QStringLiteral("Default"), QStringLiteral("Personal")},
                                    {QStringLiteral("Profile 1"), QStringLiteral("Work")}});
    AppConfig config = twoBrowsers();
    config.targets[0].kind = TargetKind::chromeProfile;
    config.targets[0].profileDirectory = QStringLiteral("Default");
    ASSERT_NO_FATAL_FAILURE(startWith(config));

    ASSERT_NO_FATAL_FAILURE(openSettingsAtTheNameField());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("Work Chrome")});
    ASSERT_TRUE(waitUntil([&] {
        const auto written = writtenConfig();
        return written && written->targets[0].name == QStringLiteral("Work Chrome");
    })) << vorlotap->readConfig().toStdString();

    // From the name field: the label field, the shown switch, "Choose Icon…", the browser menu,
    // the private switch, then the profile menu. Down opens its list (the closed menu never
    // steps), where Down and Return pick the next profile.
    for (int step = 0; step < 6; ++step)
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    const int windowsWithoutList = visibleWindows();
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() > windowsWithoutList; }))
        << "the profile list opens";
    EXPECT_EQ(writtenConfig()->targets[0].profileDirectory, QStringLiteral("Default"));
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] {
        const auto written = writtenConfig();
        return written && written->targets[0].profileDirectory == QStringLiteral("Profile 1");
    })) << vorlotap->readConfig().toStdString();
    const BrowserTarget edited = writtenConfig()->targets[0];
    EXPECT_EQ(edited.name, QStringLiteral("Work Chrome"));
    EXPECT_EQ(edited.kind, TargetKind::chromeProfile);
    EXPECT_EQ(writtenConfig()->targets[1], firefox) << "the other target is untouched";

    // The next picker's first slice is the renamed target and opens the new profile.
    const int windowsBefore = visibleWindows();
    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() > windowsBefore; }));
    xdotool({QStringLiteral("key"), QStringLiteral("1")});
    const QList<StandInLaunch> expected = {
        {QStringLiteral("google-chrome"),
         {QStringLiteral("--profile-directory=Profile 1"), exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
}

// How a chooser of the editor is opened from its name field with the keyboard, and the title
// of the dialog that opens.
struct ChooserOpening {
    const char *testName;
    int tabsFromNameField;
    QStringList keys;
    QString title;
};

void PrintTo(const ChooserOpening &opening, std::ostream *out) {
    *out << opening.testName;
}

class ChooserBesidePickerOnDisplayTest : public TargetEditorOnDisplayTest,
                                         public ::testing::WithParamInterface<ChooserOpening> {};

// A link that comes while a chooser is open: the picker above the dialog takes the keys, opens
// the link as chosen, and the dialog stays for the user to answer.
TEST_P(ChooserBesidePickerOnDisplayTest, ThePickerTakesTheKeysAndTheChooserStaysOpen) {
    const ChooserOpening &opening = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWith(twoBrowsers()));
    ASSERT_NO_FATAL_FAILURE(openSettingsAtTheNameField());
    for (int step = 0; step < opening.tabsFromNameField; ++step)
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    for (const QString &key : opening.keys)
        xdotool({QStringLiteral("key"), key});
    ASSERT_TRUE(waitUntil([&] { return !visibleWindowNamed(opening.title).isEmpty(); }))
        << "no dialog " << opening.title.toStdString();
    const QString shot = QStringLiteral("chooser-") + QString::fromLatin1(opening.testName);
    saveScreenshot(*vorlotap, shot + QStringLiteral("-open"));

    const int windowsBefore = visibleWindows();
    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() > windowsBefore; }))
        << vorlotap->log().toStdString();
    saveScreenshot(*vorlotap, shot + QStringLiteral("-with-picker"));
    xdotool({QStringLiteral("key"), QStringLiteral("1")});
    const QList<StandInLaunch> expected = {{QStringLiteral("google-chrome"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected) << vorlotap->log().toStdString();
    saveScreenshot(*vorlotap, shot + QStringLiteral("-after"));
    EXPECT_FALSE(visibleWindowNamed(opening.title).isEmpty()) << "the dialog is still open";
    EXPECT_EQ(writtenConfig()->targets, twoBrowsers().targets);
}

// From the name field: the label field, the shown switch, "Choose Icon…", then the browser
// menu, whose list opens with Down; its last entry is "Other App…".
INSTANTIATE_TEST_SUITE_P(
    Choosers, ChooserBesidePickerOnDisplayTest,
    ::testing::Values(ChooserOpening{"ChooseIcon",
                                     3,
                                     {QStringLiteral("space")},
                                     QStringLiteral("Choose an icon for Chrome")},
                      ChooserOpening{
                          "OtherApp",
                          4,
                          {QStringLiteral("Down"), QStringLiteral("End"), QStringLiteral("Return")},
                          QStringLiteral("Choose an Application")}),
    [](const ::testing::TestParamInfo<ChooserOpening> &info) {
        return std::string(info.param.testName);
    });

} // namespace
