#include "model/ConfigChanges.h"

QStringList changedSettings(const AppConfig &before, const AppConfig &after) {
    const struct {
        bool changed;
        const char *name;
    } settings[] = {
        {before.targets != after.targets, "Targets"},
        {before.rules != after.rules, "Rules"},
        {before.alwaysAsk != after.alwaysAsk, "Show the corvel for every link"},
        {before.pickerPaused != after.pickerPaused, "Pause the corvel"},
        {before.copyLinkControl != after.copyLinkControl, "Copy link"},
        {before.pickerScale != after.pickerScale, "Corvel size"},
        {before.fallbackTargetID != after.fallbackTargetID, "Fallback"},
        {before.openFallbackOnCancel != after.openFallbackOnCancel, "When you cancel the corvel"},
        {before.launchAtLogin != after.launchAtLogin, "Launch Vorlotap at login"},
        {before.plainTextHotkeyEnabled != after.plainTextHotkeyEnabled, "Global hotkey"},
        {before.plainTextHotkey != after.plainTextHotkey, "Global hotkey's shortcut"},
    };
    QStringList names;
    for (const auto &setting : settings) {
        if (setting.changed)
            names.append(QString::fromUtf8(setting.name));
    }
    return names;
}
