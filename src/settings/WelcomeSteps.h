#pragma once

#include "model/AppConfig.h"
#include "services/LaunchAtLoginService.h"

#include <QList>
#include <QString>
#include <optional>

// The three first-run steps of the welcome window, as texts and states.
struct WelcomeStep {
    enum class Action { rescan, setDefault, launchAtLoginSwitch, none };

    int number = 0;
    bool done = false;
    QString title;
    QString detail;
    Action action = Action::none;

    bool operator==(const WelcomeStep &) const = default;
};

namespace WelcomeSteps {

// `defaultBrowserFailure` is why the last "Set Default" did not make Vorlotap the default; it
// stands in the second step's detail while Vorlotap is not the default.
QList<WelcomeStep> steps(const AppConfig &config, bool isDefault,
                         const std::optional<QString> &rescanMessage,
                         const std::optional<QString> &defaultBrowserFailure = std::nullopt);
// The result line of a "Re-scan" that added `added` targets.
QString rescanMessage(int added);
// What `launchAtLogin` becomes after asking for `wanted`: that value when the login item took
// it, else what the login item really is now.
bool launchAtLoginAfter(bool wanted, bool succeeded, LaunchAtLoginService::State now);

} // namespace WelcomeSteps
