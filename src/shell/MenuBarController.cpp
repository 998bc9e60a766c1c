#include "shell/MenuBarController.h"

#include "model/ConfigStore.h"
#include "platform/AlertPresenter.h"
#include "platform/FileRevealer.h"
#include "platform/SymbolImages.h"
#include "services/DefaultBrowserService.h"
#include "settings/DefaultBrowserRequest.h"
#include "shell/TrayImage.h"
#include "shell/WindowShortcuts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

namespace {

const QString appName = QStringLiteral("Vorlotap");

// A menu reads a single "&" as the mark of a shortcut letter and hides it: a target named
// "Work & Play" would show as "Work  Play".
QString literalMenuText(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

QString counted(qsizetype count, const QString &noun) {
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

MenuBarController::MenuBarController(Services services, std::function<void()> onOpenSettings,
                                     QObject *parent)
    : QObject(parent), services_(std::move(services)), onOpenSettings_(std::move(onOpenSettings)),
      menu_(new QMenu), statusItem_(new QSystemTrayIcon(this)) {
    statusItem_->setIcon(TrayImage::icon(false));
    menu_->setToolTipsVisible(true); // the config error's item explains itself
    statusItem_->setContextMenu(menu_);
    // The menu is the whole interface: a plain click opens it too.
    connect(statusItem_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    menu_->popup(QCursor::pos());
            });
    connect(menu_, &QMenu::aboutToShow, this, &MenuBarController::menuNeedsUpdate);
    rebuildMenu();
    connect(&services_.store, &ConfigStore::configDidChange, this,
            &MenuBarController::updateStatusButton, Qt::QueuedConnection);
    connect(&services_.defaultBrowser, &DefaultBrowserService::defaultBrowserDidChange, this,
            &MenuBarController::updateStatusButton, Qt::QueuedConnection);
    updateStatusButton();
    statusItem_->show();
}

MenuBarController::~MenuBarController() {
    // Removing the items first lets the menu delete the tray's copies of them, which deleting
    // the menu with its items still in place leaves behind.
    menu_->clear();
    delete menu_;
}

void MenuBarController::menuNeedsUpdate() {
    services_.store.reloadIfChanged();
    rebuildMenu();
}

QString MenuBarController::statusLine(const AppConfig &config, bool isDefaultBrowser,
                                      const QString &safeFallbackName) {
    if (config.pickerPaused) {
        const auto fallback = config.fallbackTarget();
        return QStringLiteral("Paused — links open in ") +
               (fallback ? fallback->name : safeFallbackName);
    }
    if (isDefaultBrowser)
        return QStringLiteral("Active · ") +
               counted(config.enabledTargets().size(), QStringLiteral("target"));
    return QStringLiteral("Not the default browser");
}

QAction *MenuBarController::addCommand(const QString &title, const QString &symbol,
                                       void (MenuBarController::*action)()) {
    QAction *item = menu_->addAction(title, this, action);
    if (!symbol.isEmpty())
        item->setIcon(SymbolImages::icon(symbol, menu_->palette().color(QPalette::Text)));
    return item;
}

void MenuBarController::rebuildMenu() {
    menu_->clear();
    const AppConfig &config = services_.store.config();
    const bool isDefault = services_.defaultBrowser.isDefaultBrowser();

    QAction *header = menu_->addAction(appName.toUpper());
    QFont headerFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    headerFont.setPointSize(11);
    headerFont.setBold(true);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    header->setFont(headerFont);
    header->setEnabled(false);

    menu_->addAction(literalMenuText(statusLine(config, isDefault, services_.safeFallbackName())))
        ->setEnabled(false);
    if (const auto &issue = services_.store.loadIssue()) {
        QAction *error = addCommand(literalMenuText(QStringLiteral("Config error: ") + *issue),
                                    QStringLiteral("exclamationmark.triangle.fill"),
                                    &MenuBarController::revealConfig);
        error->setToolTip(
            services_.store.awaitsUnreadFile()
                ? QStringLiteral("Using freshly detected browsers until config.json can be read. "
                                 "It loads automatically then.")
                : QStringLiteral(
                      "Using the last good config. Fix config.json and it reloads automatically."));
    }
    menu_->addSeparator();
    // Only the keys that Vorlotap's windows take are shown.
    addCommand(QStringLiteral("Settings…"), QStringLiteral("gearshape"),
               &MenuBarController::openSettings)
        ->setShortcut(WindowShortcuts::settings());
    addCommand(config.pickerPaused ? QStringLiteral("Resume Picker")
                                   : QStringLiteral("Pause Picker"),
               config.pickerPaused ? QStringLiteral("play.circle") : QStringLiteral("pause.circle"),
               &MenuBarController::togglePause)
        ->setShortcut(WindowShortcuts::pause());
    if (!isDefault)
        addCommand(QStringLiteral("Set as Default Browser…"), QStringLiteral("globe"),
                   &MenuBarController::setDefaultBrowser);
    menu_->addSeparator();
    addCommand(QStringLiteral("Detect New Browsers"), QStringLiteral("arrow.triangle.2.circlepath"),
               &MenuBarController::detectBrowsers);
    addCommand(QStringLiteral("Reveal Config in Files"), QStringLiteral("folder"),
               &MenuBarController::revealConfig);
    menu_->addSeparator();
    addCommand(QStringLiteral("Quit Vorlotap"), QString(), &MenuBarController::quit)
        ->setShortcut(WindowShortcuts::quit());
}

void MenuBarController::updateStatusButton() {
    const bool paused = services_.store.config().pickerPaused;
    statusItem_->setIcon(TrayImage::icon(paused));
    QString tooltip = appName;
    if (paused)
        tooltip += QStringLiteral(" — paused");
    if (services_.store.loadIssue())
        tooltip += QStringLiteral(" — config error");
    statusItem_->setToolTip(tooltip);
}

void MenuBarController::openSettings() {
    if (onOpenSettings_)
        onOpenSettings_();
}

void MenuBarController::togglePause() {
    services_.store.update([](AppConfig &config) { config.pickerPaused = !config.pickerPaused; });
}

void MenuBarController::setDefaultBrowser() {
    requestDefaultBrowser(services_.defaultBrowser, services_.alerts);
}

void MenuBarController::detectBrowsers() {
    const int added = services_.store.addNewlyInstalledBrowsers();
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.buttons = {QStringLiteral("OK")};
    alert.activatesApplication = true;
    if (added > 0) {
        alert.messageText = QStringLiteral("Added ") + counted(added, QStringLiteral("new target"));
        alert.informativeText = QStringLiteral(
            "New targets were added at the end of the circle, so existing positions didn't move.");
    } else {
        alert.messageText = QStringLiteral("No new browsers found");
        alert.informativeText = QStringLiteral("Everything installed is already on your corvel.");
    }
    // Not modal: a picker brought up by a link meanwhile must still take keys and clicks.
    services_.alerts.present(alert, {});
}

void MenuBarController::revealConfig() {
    services_.revealer.reveal(services_.store.configPath());
}

void MenuBarController::quit() {
    QCoreApplication::quit();
}
