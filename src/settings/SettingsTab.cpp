#include "settings/SettingsTab.h"

namespace SettingsTabs {

QList<SettingsTab> allCases() {
    return {SettingsTab::targets, SettingsTab::rules, SettingsTab::general};
}

QString rawValue(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::targets:
        return QStringLiteral("Targets");
    case SettingsTab::rules:
        return QStringLiteral("Rules");
    case SettingsTab::general:
        return QStringLiteral("General");
    }
    return {};
}

std::optional<SettingsTab> fromRawValue(const QString &value) {
    for (SettingsTab tab : allCases())
        if (rawValue(tab) == value)
            return tab;
    return std::nullopt;
}

QString symbol(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::targets:
        return QStringLiteral("circle.circle");
    case SettingsTab::rules:
        return QStringLiteral("arrow.triangle.branch");
    case SettingsTab::general:
        return QStringLiteral("slider.horizontal.3");
    }
    return {};
}

} // namespace SettingsTabs
