#pragma once

#include "links/UnopenedLinks.h"
#include "platform/InstanceMessage.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class BrowserCatalog;
class BrowserLauncher;
class ConfigStore;
class DefaultBrowserService;
class HudPresenter;
class LaunchAtLoginService;
class MenuBarController;
class PlainTextHotkeyMonitor;
class PlainTextLinkService;
class QtApplicationInputMonitor;
class QtPickerSurface;
class RadialPickerController;
class SafariPrivateOpener;
class SelectionReader;
class ShellWindow;
class StoreLiveConfig;
class URLEventHandler;
class X11FreedKeyboardCatch;
class X11PanelMarginInput;
struct DesktopServices;
struct SettingsServices;

// Starts Vorlotap in a fixed order, owns the one instance of every long-lived service and the
// settings and welcome windows, and shuts down cleanly.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // What the instance logs once launching has finished and links are routed.
    static constexpr const char *readyMessage = "Vorlotap is ready";

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // Before anything can arrive: the link handler and its queue.
    void applicationWillFinishLaunching();
    // The launch sequence; links handed over earlier are routed at its step 8.
    void applicationDidFinishLaunching();
    // Links and link files given on a command line, in order; a later launch's come with the
    // processes it came from.
    void openArguments(const QStringList &arguments, const QString &workingDirectory,
                       const QList<qint64> &senderLineage = {});
    // The text this Vorlotap was started to read (`--text`): its first link waits with the links
    // of the launch, so that a quit before launching has finished still routes it. Text without
    // a link is answered once the launch's windows are up, so that they do not cover the answer.
    void openLaunchText(const QString &text);
    // What a later launch of `vorlotap` handed over.
    void handleInstanceMessage(const InstanceMessage &message);
    // Launching Vorlotap again while it runs.
    void applicationShouldHandleReopen();
    // Quits Vorlotap, whatever windows are up: the link on the picker and the links still waiting
    // go where the fallback sends them, then the event loop ends. The tray's Quit (and any other
    // QCoreApplication::quit), the session's end and the termination signals all come here; the
    // log says which, in `reason`.
    void terminate(const QString &reason);
    // The links this instance holds that have not opened yet.
    UnopenedLinks unopenedLinks() const;
    // The X display went away, and the process with it: each link that could not open is named
    // in the log.
    void logLinksLostWithTheDisplay() const;
    // Another Vorlotap took over (this one's lock file was gone meanwhile) and listens at
    // `socketPath`: the hotkey is let go, the links this one still holds are handed to it (or go
    // where the fallback sends them when it cannot take them), and this one quits.
    void yieldToTakeover(const QString &socketPath);
    // The desktop session asks for everything to be saved: it is ending.
    void commitData();
    // Writes a pending save and lets the hotkey go.
    void applicationWillTerminate();

    void showSettings();
    void showWelcome();
    void finishWelcome();
    // Shows the alert and returns at once; `dismissed` runs once the user has answered it.
    void presentStartupNotice(const QString &notice, std::function<void()> dismissed = {});

Q_SIGNALS:
    // Quitting has begun: from now on nothing may take in links that would not be routed.
    void terminationStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Loads or creates "config.json" and watches its folder; link routing reads it from now on.
    void loadConfiguration();
    void reconcileLoginItem();
    void showWelcomeUntilFirstRunCompleted();
    void createServices();
    void createPicker();
    ShellWindow *makeSettingsWindow();
    static void saveSettingsFrame(const ShellWindow &window);
    ShellWindow *makeWelcomeWindow();
    // Ctrl+, Ctrl+P and Ctrl+Q, as the tray menu shows them.
    void installWindowShortcuts(ShellWindow &window);
    void markFirstRunCompleted();
    void handOver(const UnopenedLinks &links, const QString &socketPath);
    // Every link waiting, and the picker's, goes where the fallback sends it.
    void routeAllWithoutPicker();

    // Outlives the desktop's click monitor and the picker's panel, which both ask it.
    std::unique_ptr<X11PanelMarginInput> pickerMargin_;
    // Outlives the picker's panel, which asks it.
    std::unique_ptr<X11FreedKeyboardCatch> pickerKeyboardCatch_;
    std::unique_ptr<DesktopServices> desktop_;
    std::unique_ptr<StoreLiveConfig> liveConfig_;
    std::unique_ptr<BrowserCatalog> catalog_;
    std::unique_ptr<SafariPrivateOpener> safariPrivate_;
    std::unique_ptr<BrowserLauncher> launcher_;
    std::unique_ptr<HudPresenter> hud_;
    std::unique_ptr<QtPickerSurface> pickerSurface_;
    std::unique_ptr<QtApplicationInputMonitor> pickerInput_;
    std::unique_ptr<RadialPickerController> picker_;
    std::unique_ptr<URLEventHandler> urlEventHandler_;
    std::unique_ptr<PlainTextLinkService> plainTextService_; // behind `vorlotap --text`
    std::unique_ptr<SelectionReader> selectionReader_;
    std::unique_ptr<PlainTextHotkeyMonitor> hotkeyMonitor_;
    std::unique_ptr<ConfigStore> store_;
    std::unique_ptr<LaunchAtLoginService> loginItem_;
    std::unique_ptr<DefaultBrowserService> defaultBrowser_;
    std::unique_ptr<MenuBarController> menuBarController_;
    // What the settings and welcome windows borrow, once the store exists.
    std::unique_ptr<SettingsServices> settingsServices_;
    QPointer<ShellWindow> settingsWindow_;
    QPointer<ShellWindow> welcomeWindow_;
    std::optional<QString> launchTextWithoutLink_;
    // Once quitting has begun, windows that close are not closed by the user.
    bool terminating_ = false;
    // The session manager quits Vorlotap after it has asked for its data.
    bool sessionEnding_ = false;
};
