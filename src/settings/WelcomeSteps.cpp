#include "settings/WelcomeSteps.h"

namespace WelcomeSteps {

QList<WelcomeStep> steps(const AppConfig &config, bool isDefault,
                         const std::optional<QString> &rescanMessage,
                         const std::optional<QString> &defaultBrowserFailure) {
    using Action = WelcomeStep::Action;
    const qsizetype targets = config.targets.size();
    return {
        {1, targets > 0,
         targets > 0 ? QString::number(targets) + QStringLiteral(" targets on your corvel")
                     : QStringLiteral("No browsers found yet"),
         rescanMessage.value_or(QStringLiteral(
             "Installed browsers and Chrome, Brave and Edge profiles were detected. Rename, "
             "reorder and add icons in Settings.")),
         Action::rescan},
        {2, isDefault,
         isDefault ? QStringLiteral("Vorlotap is your default browser")
                   : QStringLiteral("Make Vorlotap the default browser"),
         !isDefault && defaultBrowserFailure
             ? *defaultBrowserFailure
             : QStringLiteral("Required: only the default browser receives clicked links. Your "
                              "desktop may ask you to confirm."),
         isDefault ? Action::none : Action::setDefault},
        {3, config.launchAtLogin, QStringLiteral("Launch at login"),
         QStringLiteral("Vorlotap has to be running to catch links. It lives in the tray, with no "
                        "window of its own."),
         Action::launchAtLoginSwitch},
    };
}

QString rescanMessage(int added) {
    if (added <= 0)
        return QStringLiteral("Nothing new found.");
    return QStringLiteral("Added %1 new target%2.")
        .arg(added)
        .arg(added == 1 ? QString() : QStringLiteral("s"));
}

bool launchAtLoginAfter(bool wanted, bool succeeded, LaunchAtLoginService::State now) {
    if (succeeded)
        return wanted;
    return now != LaunchAtLoginService::State::disabled;
}

} // namespace WelcomeSteps
