#include "model/AppConfig.h"
#include "settings/CorvelSize.h"
#include "settings/SettingsTab.h"
#include "settings/WelcomeSteps.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

AppConfig withTargets(int count, bool launchAtLogin = false) {
    AppConfig config;
    for (int i = 0; i < count; ++i) {
        BrowserTarget target;
        target.id = QString::number(i);
        target.isEnabled = i == 0; // hidden targets count as well
        config.targets.append(target);
    }
    config.launchAtLogin = launchAtLogin;
    return config;
}

TEST(WelcomeStepsTest, StepsTurnDoneWithTheirConditions) {
    using Action = WelcomeStep::Action;
    const auto none = WelcomeSteps::steps(withTargets(0), false, std::nullopt);
    ASSERT_EQ(none.size(), 3);
    EXPECT_FALSE(none[0].done);
    EXPECT_EQ(none[0].title, QStringLiteral("No browsers found yet"));
    EXPECT_FALSE(none[1].done);
    EXPECT_EQ(none[1].title, QStringLiteral("Make Vorlotap the default browser"));
    EXPECT_EQ(none[1].action, Action::setDefault);
    EXPECT_FALSE(none[2].done);

    const auto done = WelcomeSteps::steps(withTargets(3, true), true, std::nullopt);
    EXPECT_TRUE(done[0].done);
    EXPECT_EQ(done[0].title, QStringLiteral("3 targets on your corvel"));
    EXPECT_TRUE(done[1].done);
    EXPECT_EQ(done[1].title, QStringLiteral("Vorlotap is your default browser"));
    EXPECT_EQ(done[1].action, Action::none);
    EXPECT_TRUE(done[2].done);

    // No singular form; a re-scan's result replaces the default detail.
    const auto one =
        WelcomeSteps::steps(withTargets(1), false, QStringLiteral("Nothing new found."));
    EXPECT_EQ(one[0].title, QStringLiteral("1 targets on your corvel"));
    EXPECT_EQ(one[0].detail, QStringLiteral("Nothing new found."));
}

TEST(WelcomeStepsTest, RescanMessagesCountTheNewTargets) {
    EXPECT_EQ(WelcomeSteps::rescanMessage(0), QStringLiteral("Nothing new found."));
    EXPECT_EQ(WelcomeSteps::rescanMessage(1), QStringLiteral("Added 1 new target."));
    EXPECT_EQ(WelcomeSteps::rescanMessage(2), QStringLiteral("Added 2 new targets."));
}

TEST(WelcomeStepsTest, AFailedLoginItemChangeKeepsWhatTheSystemHas) {
    using State = LaunchAtLoginService::State;
    struct Case {
        bool wanted, succeeded;
        State now;
        bool stored;
    };
    for (const Case &test :
         {Case{true, true, State::disabled, true}, Case{true, false, State::disabled, false},
          Case{true, false, State::requiresApproval, true},
          Case{false, false, State::enabled, true}, Case{false, true, State::enabled, false}})
        EXPECT_EQ(WelcomeSteps::launchAtLoginAfter(test.wanted, test.succeeded, test.now),
                  test.stored);
}

TEST(CorvelSizeTest, ScalesAreClampedAndShownAsRoundedPercentages) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const QList<std::pair<double, double>> stored = {{0.2, 0.6}, {2.0, 1.6},      {1.05, 1.05},
                                                     {nan, 1.0}, {infinity, 1.0}, {-infinity, 1.0}};
    for (const auto &[value, scale] : stored)
        EXPECT_DOUBLE_EQ(CorvelSize::storedScale(value), scale) << value;

    const QList<std::pair<double, QString>> percents = {
        {1.0, "100%"}, {0.6, "60%"}, {1.05, "105%"}, {1.6, "160%"}, {0.625, "63%"}, {0.994, "99%"}};
    for (const auto &[scale, text] : percents)
        EXPECT_EQ(CorvelSize::percentText(scale), text) << scale;

    EXPECT_FALSE(CorvelSize::canReset(1.0005));
    EXPECT_TRUE(CorvelSize::canReset(1.002));
    for (double scale = 0.6; scale <= 1.6001; scale += 0.05)
        EXPECT_NEAR(CorvelSize::scaleOfSliderValue(CorvelSize::sliderValue(scale)), scale, 1e-9);
}

TEST(CorvelSizeTest, EachSliderStepIsStoredAsItsPlainDecimal) {
    for (int value = CorvelSize::sliderValue(CorvelSize::minimumScale);
         value <= CorvelSize::sliderValue(CorvelSize::maximumScale); ++value) {
        const int hundredths = value * 5;
        const QString decimal =
            QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar(u'0'));
        EXPECT_EQ(CorvelSize::scaleOfSliderValue(value), decimal.toDouble())
            << decimal.toStdString();
    }
    AppConfig config;
    config.pickerScale = CorvelSize::scaleOfSliderValue(23);
    const QByteArray json = config.encodedData().value();
    EXPECT_TRUE(json.contains("1.15")) << json.toStdString();
    EXPECT_FALSE(json.contains("1.1500")) << json.toStdString();
}

TEST(SettingsTabTest, RawValuesAreExactlyTheTitles) {
    QStringList titles;
    for (SettingsTab tab : SettingsTabs::allCases()) {
        titles.append(SettingsTabs::rawValue(tab));
        EXPECT_EQ(SettingsTabs::fromRawValue(SettingsTabs::rawValue(tab)), tab);
    }
    EXPECT_EQ(titles, QStringList({"Targets", "Rules", "General"}));
    for (const QString other : {"targets", "Targets ", "", "Editor"})
        EXPECT_FALSE(SettingsTabs::fromRawValue(other)) << other.toStdString();
}

} // namespace
