#pragma once

#include <QString>
#include <functional>
#include <optional>

class AccessibilityAccess;
class AlertPresenter;
class ApplicationDirectory;
class BrowserCatalog;
class ConfigStore;
class DefaultBrowserService;
class FileRevealer;
class LaunchAtLoginService;
class PlainTextHotkeyMonitor;
class PickerPresenter;
class SettingsPages;
class Workspace;

// The long-lived services that the settings and welcome windows read and drive. The application
// delegate owns every one of them; a window and its panes only borrow them while they exist.
struct SettingsServices {
    ConfigStore &store;
    BrowserCatalog &catalog;
    ApplicationDirectory &applications;
    Workspace &workspace;
    DefaultBrowserService &defaultBrowser;
    LaunchAtLoginService &loginItem;
    PlainTextHotkeyMonitor &hotkey;
    PickerPresenter &picker; // the real picker, for its preview
    AlertPresenter &alerts;
    FileRevealer &revealer;
    SettingsPages &settingsPages;
    AccessibilityAccess &accessibility;
    // The browser that takes links when there is no target at all (the link opener's safe
    // fallback), by name; asked each time it is shown.
    std::function<QString()> safeFallbackName = {};
    // The known browser whose private window stands in for a private browser that is not here
    // (Safari, which cannot be scripted, or one not installed); none when such links are refused.
    std::function<std::optional<QString>()> privateStandIn = {};

    QString safeFallbackBrowserName() const {
        return safeFallbackName ? safeFallbackName() : QStringLiteral("your web browser");
    }
};
