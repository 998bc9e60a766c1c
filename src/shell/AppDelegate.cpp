#include "shell/AppDelegate.h"

#include "links/BrowserLauncher.h"
#include "links/LinkParsing.h"
#include "links/PlainTextHotkeyMonitor.h"
#include "links/PlainTextLinkService.h"
#include "links/SafariPrivateOpener.h"
#include "links/SelectionReader.h"
#include "links/URLEventHandler.h"
#include "model/BrowserCatalog.h"
#include "model/ConfigStore.h"
#include "model/KnownBrowser.h"
#include "picker/QtApplicationInputMonitor.h"
#include "picker/QtPickerSurface.h"
#include "picker/RadialPickerController.h"
#include "picker/RadialPickerPanel.h"
#include "platform/HudPresenter.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/linux/SessionPlatform.h"
#include "platform/linux/SingleInstance.h"
#include "platform/linux/X11Compositor.h"
#include "platform/linux/X11FreedKeyboardCatch.h"
#include "platform/linux/X11HeldKeys.h"
#include "platform/linux/X11PanelMarginInput.h"
#include "platform/linux/XWaylandKeyboardGrab.h"
#include "services/DefaultBrowserService.h"
#include "services/LaunchAtLoginService.h"
#include "services/OwnDesktopEntry.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsView.h"
#include "settings/WelcomeView.h"
#include "shell/DesktopLoginSwitch.h"
#include "shell/DesktopServices.h"
#include "shell/MenuBarController.h"
#include "shell/ShellWindow.h"
#include "shell/StoreLiveConfig.h"
#include "shell/WindowShortcuts.h"
#include "theme/CorvelChrome.h"
#include "theme/CorvelHud.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

const QString ownDesktopID = QStringLiteral("vorlotap");

// How long a Vorlotap that took over may take to listen, as long as a launch waits for one.
constexpr int handOverLimitMs = 5000;

// The Vorlotap that took over may still be starting: its socket comes within moments.
SingleInstance::Delivery handOverOnceListening(const QString &socketPath,
                                               const InstanceMessage &message) {
    const QDeadlineTimer deadline(handOverLimitMs);
    for (;;) {
        const SingleInstance::Delivery delivery = SingleInstance::deliver(
            socketPath, message, int(std::max<qint64>(deadline.remainingTime(), 1)));
        if (delivery != SingleInstance::Delivery::unreachable || deadline.hasExpired())
            return delivery;
        QThread::msleep(10);
    }
}

QString previousDefaultBrowser() {
    return UserDefaults::value(UserDefaults::previousDefaultBrowserKey).toString();
}

} // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

// Qt's own quit asks every window to close and gives up at the first that refuses (an alert
// without an answer, the picker): Vorlotap's quit never waits for a window.
bool AppDelegate::eventFilter(QObject *watched, QEvent *event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        terminate(sessionEnding_ ? QStringLiteral("the desktop session is ending")
                                 : QStringLiteral("Quit was chosen"));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

AppDelegate::~AppDelegate() {
    delete settingsWindow_;
    delete welcomeWindow_;
}

void AppDelegate::applicationWillFinishLaunching() {
    createServices();
    urlEventHandler_->install();
    plainTextService_ = std::make_unique<PlainTextLinkService>(*urlEventHandler_);
}

void AppDelegate::createServices() {
    desktop_ = std::make_unique<DesktopServices>();
    liveConfig_ = std::make_unique<StoreLiveConfig>();
    catalog_ = std::make_unique<BrowserCatalog>(desktop_->applications);
    safariPrivate_ = std::make_unique<SafariPrivateOpener>(
        desktop_->scripts, desktop_->accessibility, desktop_->alerts);
    const BrowserCatalog &catalog = *catalog_;
    launcher_ = std::make_unique<BrowserLauncher>(BrowserLauncher::Services{
        desktop_->applications,
        [&catalog](const QString &profile, const QString &bundleID) {
            return catalog.profileDirectoryExists(profile, bundleID);
        },
        [&catalog] {
            QStringList ids;
            for (const KnownBrowser &browser : KnownBrowser::installed(catalog))
                ids.append(browser.bundleID());
            return ids;
        },
        &previousDefaultBrowser,
        desktop_->processes,
        desktop_->workspace,
        *safariPrivate_,
        LoopGuard(ownDesktopID, QCoreApplication::applicationFilePath()),
        [&liveConfig = *liveConfig_] { return liveConfig.config().fallbackTarget(); },
        &desktop_->clock,
    });
    auto hud = std::make_unique<CorvelHud>();
    // Without a compositor the HUD and the picker take their shapes instead of see-through corners.
    hud->setCompositorProbe(&x11CompositorRunning);
    hud_ = std::move(hud);
    createPicker();
    Workspace &workspace = desktop_->workspace;
    urlEventHandler_ = std::make_unique<URLEventHandler>(*liveConfig_, *launcher_, *picker_, *hud_,
                                                         [&workspace] { workspace.beep(); });
    selectionReader_ =
        std::make_unique<SelectionReader>(desktop_->accessibility, desktop_->selection,
                                          desktop_->pasteboard, desktop_->copyKeystroke);
    hotkeyMonitor_ = std::make_unique<PlainTextHotkeyMonitor>(
        desktop_->hotKey, *liveConfig_, *picker_, *selectionReader_, *urlEventHandler_);
}

void AppDelegate::createPicker() {
    pickerSurface_ = std::make_unique<QtPickerSurface>(desktop_->clock);
    pickerSurface_->panel().setCompositorProbe(&x11CompositorRunning);
    pickerSurface_->panel().setHeldKeysProbe(&x11HeldKeys);
    pickerKeyboardCatch_ = std::make_unique<X11FreedKeyboardCatch>();
    pickerSurface_->panel().setFreedKeyboardCatch(pickerKeyboardCatch_.get());
    // Without a compositor the panel is cut to its disc; its margin still takes the mouse.
    pickerMargin_ = std::make_unique<X11PanelMarginInput>();
    pickerSurface_->panel().setMarginInput(pickerMargin_.get());
    desktop_->x11Clicks.setOwnWindowTest(
        [&margin = *pickerMargin_] { return margin.isUnderPointer(); });
    if (SessionPlatform::isWaylandSession()) {
        pickerSurface_->panel().winId(); // the native window, for the keyboard grab's helper
        new XWaylandKeyboardGrab(pickerSurface_->panel().windowHandle());
    }
    QtPickerSurface &surface = *pickerSurface_;
    pickerInput_ = std::make_unique<QtApplicationInputMonitor>([&surface](const QWindow *window) {
        return window && window == surface.panel().windowHandle();
    });
    picker_ = std::make_unique<RadialPickerController>(RadialPickerController::Services{
        *pickerSurface_, *pickerInput_, desktop_->globalClicks, desktop_->desktopSwitches,
        desktop_->screens, desktop_->clock, *launcher_, desktop_->clipboard, *hud_});
}

void AppDelegate::applicationDidFinishLaunching() {
    // A quit that came first has routed the links already.
    if (terminating_)
        return;
    // 1. Vorlotap lives in the tray: closing its last window never quits it.
    QApplication::setQuitOnLastWindowClosed(false);
    // 2. The store loads or creates "config.json" and watches its folder.
    loadConfiguration();
    // 3. The login item follows the configuration.
    loginItem_ = std::make_unique<LaunchAtLoginService>(LaunchAtLoginService::forCurrentUser());
    reconcileLoginItem();
    connect(store_.get(), &ConfigStore::standInEnded, this, &AppDelegate::reconcileLoginItem);
    // 4. (There is no Services menu to refresh on this desktop.)
    // 5. The plain-text hotkey.
    hotkeyMonitor_->start();
    // 6. The tray icon and its menu.
    defaultBrowser_ = std::make_unique<DefaultBrowserService>(
        desktop_->schemeHandlers, desktop_->settingsPages, ownDesktopID,
        [] { return OwnDesktopEntry::forCurrentUser().install(); });
    BrowserLauncher &launcher = *launcher_;
    const auto safeFallbackName = [&launcher] {
        const auto browser = launcher.safeFallbackBrowser();
        return browser ? browser->displayName : QStringLiteral("your web browser");
    };
    menuBarController_ = std::make_unique<MenuBarController>(
        MenuBarController::Services{*store_, *defaultBrowser_, desktop_->revealer, desktop_->alerts,
                                    safeFallbackName},
        [self = QPointer(this)] {
            if (self)
                self->showSettings();
        });
    settingsServices_ = std::make_unique<SettingsServices>(
        SettingsServices{*store_, *catalog_, desktop_->applications, desktop_->workspace,
                         *defaultBrowser_, *loginItem_, *hotkeyMonitor_, *picker_, desktop_->alerts,
                         desktop_->revealer, desktop_->settingsPages, desktop_->accessibility,
                         safeFallbackName, [&launcher] { return launcher.privateStandIn(); }});
    // 7. The picker's panel is made now, so the first link shows it without delay.
    picker_->warmUp();
    // 8. Links that arrived during launch are routed now, in order.
    urlEventHandler_->setReady();
    qCInfo(lcLinks) << readyMessage;
    urlEventHandler_->drainPending();
    // 9. An unreadable file was set aside: say so. The notice does not block: a picker that a
    // link brings up meanwhile must take keys and clicks. The welcome window waits for it.
    // 10. The welcome window, until the first run has been completed.
    if (const auto &notice = store_->startupNotice())
        presentStartupNotice(*notice, [self = QPointer(this)] {
            if (self)
                self->showWelcomeUntilFirstRunCompleted();
        });
    else
        showWelcomeUntilFirstRunCompleted();
    if (launchTextWithoutLink_)
        plainTextService_->openWithVorlotap(*std::exchange(launchTextWithoutLink_, std::nullopt));
}

void AppDelegate::loadConfiguration() {
    store_ = std::make_unique<ConfigStore>(ConfigStore::defaultFolder(),
                                           ConfigStore::Catalog::from(*catalog_));
    liveConfig_->attach(*store_);
}

void AppDelegate::showWelcomeUntilFirstRunCompleted() {
    if (!UserDefaults::value(UserDefaults::hasCompletedFirstRunKey, false).toBool())
        showWelcome();
}

void AppDelegate::reconcileLoginItem() {
    // What stands in for a config.json that could not be read says nothing of what the user
    // wants: the login item waits for the file.
    if (store_->runsOnStandIn()) {
        qCInfo(lcLoginItem, "config.json could not be read: the login item stays as it is until "
                            "it can be");
        return;
    }
    // An entry the user wrote is theirs to keep, whatever launchAtLogin says.
    if (loginItem_->isUsersOwnEntry()) {
        qCInfo(lcLoginItem,
               "The login item %s is the user's own entry; Vorlotap leaves it as it is",
               qUtf8Printable(loginItem_->entryPath()));
        return;
    }
    if (DesktopLoginSwitch::follow(*loginItem_, *store_))
        return;
    const bool registered = loginItem_->state() != LaunchAtLoginService::State::disabled;
    const bool wanted = store_->config().launchAtLogin;
    if (registered != wanted)
        loginItem_->setEnabled(wanted);
    else if (wanted)
        loginItem_->followExecutable();
}

void AppDelegate::openArguments(const QStringList &arguments, const QString &workingDirectory,
                                const QList<qint64> &senderLineage) {
    urlEventHandler_->openArguments(arguments, workingDirectory, senderLineage);
}

void AppDelegate::openLaunchText(const QString &text) {
    if (LinkParsing::firstWebLink(text))
        urlEventHandler_->handlePlainText(text);
    else
        launchTextWithoutLink_ = text;
}

void AppDelegate::handleInstanceMessage(const InstanceMessage &message) {
    switch (message.kind) {
    case InstanceMessage::Kind::links:
        openArguments(message.arguments, message.workingDirectory, message.senderLineage);
        break;
    case InstanceMessage::Kind::text:
        plainTextService_->openWithVorlotap(message.text);
        break;
    case InstanceMessage::Kind::reopen:
        applicationShouldHandleReopen();
        break;
    }
}

void AppDelegate::applicationShouldHandleReopen() {
    showSettings();
}

void AppDelegate::terminate(const QString &reason) {
    if (terminating_)
        return;
    terminating_ = true;
    qCInfo(lcLifecycle).noquote() << "Quitting:" << reason;
    Q_EMIT terminationStarted();
    routeAllWithoutPicker();
    QCoreApplication::exit(0);
}

void AppDelegate::routeAllWithoutPicker() {
    if (!urlEventHandler_)
        return;
    // A quit before launching has finished (a signal as Vorlotap starts): the links it was
    // started with are routed all the same, on the configuration the user saved.
    if (!store_)
        loadConfiguration();
    urlEventHandler_->setReady();
    urlEventHandler_->routeAllWithoutPicker();
    picker_->endUnanswered();
}

void AppDelegate::yieldToTakeover(const QString &socketPath) {
    if (terminating_)
        return;
    terminating_ = true;
    qCWarning(lcLifecycle, "Quitting: another Vorlotap took over");
    Q_EMIT terminationStarted();
    // Let go of the key first: the Vorlotap that took over can have it.
    if (hotkeyMonitor_)
        hotkeyMonitor_->stop();
    if (const UnopenedLinks links = unopenedLinks(); !links.isEmpty())
        handOver(links, socketPath);
    QCoreApplication::exit(0);
}

void AppDelegate::handOver(const UnopenedLinks &links, const QString &socketPath) {
    InstanceMessage message;
    message.kind = InstanceMessage::Kind::links;
    for (const Link &link : links.all())
        message.arguments.append(link.text);
    message.workingDirectory = QDir::currentPath();
    const QStringList places = links.places();
    switch (handOverOnceListening(socketPath, message)) {
    case SingleInstance::Delivery::delivered:
        for (const QString &place : places)
            qCInfo(lcLinks, "Handed over to the Vorlotap that took over: %s (%s)",
                   qUtf8Printable(place), privateText());
        break;
    case SingleInstance::Delivery::unanswered:
        // Sending again, or opening here, could open a link twice.
        for (const QString &place : places)
            qCWarning(lcLinks,
                      "Handed over to the Vorlotap that took over, which did not confirm it in "
                      "time; it may still open: %s (%s)",
                      qUtf8Printable(place), privateText());
        break;
    case SingleInstance::Delivery::unreachable:
    case SingleInstance::Delivery::refused:
    case SingleInstance::Delivery::otherUser:
        for (const QString &place : places)
            qCWarning(lcLinks,
                      "The Vorlotap that took over could not take it; it goes to the fallback: "
                      "%s (%s)",
                      qUtf8Printable(place), privateText());
        routeAllWithoutPicker();
        return;
    }
    urlEventHandler_->takePending();
    picker_->endHandedOver();
}

UnopenedLinks AppDelegate::unopenedLinks() const {
    UnopenedLinks links;
    if (picker_ && picker_->session() && !picker_->session()->isPreview)
        links.onPicker = picker_->session()->link;
    if (urlEventHandler_)
        links.waiting = urlEventHandler_->pendingURLs();
    return links;
}

void AppDelegate::logLinksLostWithTheDisplay() const {
    for (const QString &place : unopenedLinks().places())
        qCCritical(lcLinks, "Lost with the X display: %s (%s)", qUtf8Printable(place),
                   privateText());
}

void AppDelegate::commitData() {
    sessionEnding_ = true;
    if (store_)
        store_->flushPendingSave();
}

void AppDelegate::applicationWillTerminate() {
    // A signal ends the session without closing the window: keep where it was left all the same.
    if (settingsWindow_)
        saveSettingsFrame(*settingsWindow_);
    if (store_)
        store_->flushPendingSave();
    if (hotkeyMonitor_)
        hotkeyMonitor_->stop();
}

void AppDelegate::presentStartupNotice(const QString &notice, std::function<void()> dismissed) {
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = QStringLiteral("Config file couldn't be read");
    alert.informativeText = notice;
    alert.buttons = {QStringLiteral("OK"), QStringLiteral("Reveal in Files")};
    alert.activatesApplication = true;
    desktop_->alerts.present(alert, [self = QPointer(this), dismissed](int answer) {
        if (!self)
            return;
        if (answer == 1)
            self->desktop_->revealer.reveal(self->store_->configPath());
        if (dismissed)
            dismissed();
    });
}

void AppDelegate::showSettings() {
    if (!settingsWindow_)
        settingsWindow_ = makeSettingsWindow();
    settingsWindow_->bringForward();
}

ShellWindow *AppDelegate::makeSettingsWindow() {
    auto *window = new ShellWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Vorlotap Settings"));
    applyCorvelChrome(window);
    window->setMinimumSize(820, 560);
    window->resize(900, 620);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsView(*settingsServices_, defaultBrowser_->isDefaultBrowser(),
                                       SettingsTab::targets, window));

    const QByteArray frame = UserDefaults::value(UserDefaults::settingsFrameKey).toByteArray();
    if (frame.isEmpty() || !window->restoreGeometry(frame))
        window->move(window->screen()->availableGeometry().center() - window->rect().center());

    window->setOnClose([this, window] {
        saveSettingsFrame(*window);
        store_->flushPendingSave();
    });
    installWindowShortcuts(*window);
    return window;
}

void AppDelegate::saveSettingsFrame(const ShellWindow &window) {
    UserDefaults::setValue(UserDefaults::settingsFrameKey, window.saveGeometry());
}

void AppDelegate::showWelcome() {
    if (!welcomeWindow_)
        welcomeWindow_ = makeWelcomeWindow();
    welcomeWindow_->bringForward();
}

ShellWindow *AppDelegate::makeWelcomeWindow() {
    auto *window =
        new ShellWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Welcome to Vorlotap"));
    applyCorvelChrome(window);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Sized by its content, and not resizable.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new WelcomeView(
        *settingsServices_, defaultBrowser_->isDefaultBrowser(), [this] { finishWelcome(); },
        window));
    window->adjustSize();
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
    window->setOnClose([this] {
        if (!terminating_)
            markFirstRunCompleted();
    });
    installWindowShortcuts(*window);
    return window;
}

void AppDelegate::installWindowShortcuts(ShellWindow &window) {
    const QPointer<AppDelegate> self(this);
    WindowShortcuts::install(window, {[self] {
                                          if (self)
                                              self->showSettings();
                                      },
                                      [self] {
                                          if (self && self->menuBarController_)
                                              self->menuBarController_->togglePause();
                                      },
                                      [self] {
                                          if (self && self->menuBarController_)
                                              self->menuBarController_->quit();
                                      }});
}

void AppDelegate::finishWelcome() {
    markFirstRunCompleted();
    if (welcomeWindow_)
        welcomeWindow_->close();
    showSettings();
}

void AppDelegate::markFirstRunCompleted() {
    UserDefaults::setValue(UserDefaults::hasCompletedFirstRunKey, true);
}
