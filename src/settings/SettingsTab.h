#pragma once

#include <QList>
#include <QString>
#include <optional>

// The tabs of the settings window, in the order of its tab bar.
enum class SettingsTab { targets, rules, general };

namespace SettingsTabs {

QList<SettingsTab> allCases();
// The tab's title, also its raw value.
QString rawValue(SettingsTab tab);
// Exactly "Targets", "Rules" or "General"; nothing else.
std::optional<SettingsTab> fromRawValue(const QString &rawValue);
// The symbol before the title.
QString symbol(SettingsTab tab);

} // namespace SettingsTabs
