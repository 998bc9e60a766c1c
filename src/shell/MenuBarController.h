#pragma once

#include <QObject>
#include <QString>
#include <functional>

class AlertPresenter;
class ConfigStore;
class DefaultBrowserService;
class FileRevealer;
class QAction;
class QMenu;
class QSystemTrayIcon;
struct AppConfig;

// Vorlotap's one permanent piece of interface: the tray icon and its menu. The menu is rebuilt
// from the live configuration each time it opens; the icon's look and tooltip follow the
// configuration and the default-browser state.
class MenuBarController : public QObject {
    Q_OBJECT
public:
    struct Services {
        ConfigStore &store;
        DefaultBrowserService &defaultBrowser;
        FileRevealer &revealer;
        AlertPresenter &alerts;
        // The name of the browser that takes links when there is no target at all.
        std::function<QString()> safeFallbackName;
    };

    MenuBarController(Services services, std::function<void()> onOpenSettings,
                      QObject *parent = nullptr);
    ~MenuBarController() override;

    void rebuildMenu();
    void updateStatusButton();

    // The status line: pause state, else whether Vorlotap is the default browser.
    static QString statusLine(const AppConfig &config, bool isDefaultBrowser,
                              const QString &safeFallbackName);

    QSystemTrayIcon *statusItem() const { return statusItem_; }
    QMenu *menu() const { return menu_; }

    void openSettings();
    void togglePause();
    void setDefaultBrowser();
    void detectBrowsers();
    void revealConfig();
    void quit();

private:
    void menuNeedsUpdate();
    QAction *addCommand(const QString &title, const QString &symbol,
                        void (MenuBarController::*action)());

    Services services_;
    std::function<void()> onOpenSettings_;
    QMenu *menu_ = nullptr;
    QSystemTrayIcon *statusItem_ = nullptr;
};
