// The General pane's cards that connect Vorlotap with the desktop and with its
// own file.
#include "settings/GeneralSettingsPane.h"

#include "links/PlainTextHotkeyMonitor.h"
#include "model/ConfigStore.h"
#include "platform/AccessibilityAccess.h"
#include "platform/FileRevealer.h"
#include "platform/Log.h"
#include "platform/Workspace.h"
#include "services/DefaultBrowserService.h"
#include "settings/DefaultBrowserRequest.h"
#include "settings/GeneralSettingsChoices.h"
#include "settings/HotkeyRecorderView.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsText.h"
#include "theme/CorvelButtons.h"
#include "theme/CorvelCard.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelStatusPill.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QHBoxLayout *buttonRow(std::initializer_list<QWidget *> widgets, bool stretchFirst = false) {
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    if (stretchFirst)
        row->addStretch(1);
    for (QWidget *widget : widgets)
        row->addWidget(widget, 0, Qt::AlignVCenter);
    if (!stretchFirst)
        row->addStretch(1);
    return row;
}

// A path in the user's home folder as "~/…".
QString homeRelative(const QString &path) {
    const QString home = QDir::homePath() + u'/';
    return path.startsWith(home) ? QStringLiteral("~/") + path.mid(home.size()) : path;
}

CorvelButton *compactButton(const QString &text) {
    return new CorvelButton(text, CorvelButton::Kind::secondary, true);
}

} // namespace

QWidget *GeneralSettingsPane::startupCard() {
    CorvelCard *startup = card(QStringLiteral("Startup"), QStringLiteral("power"));
    QVBoxLayout *stack = startup->contentLayout();
    launchAtLogin_ = new SettingsSwitch(QStringLiteral("Launch Vorlotap at login"));
    stack->addWidget(launchAtLogin_);
    ownLoginItemNote_ = SettingsText::caption(
        QStringLiteral("Your own autostart entry, %1, decides whether Vorlotap starts at login. "
                       "Vorlotap leaves it as you wrote it; change or remove it there.")
            .arg(homeRelative(services_.loginItem.entryPath())));
    ownLoginItemNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(ownLoginItemNote_);
    stack->addWidget(SettingsText::caption(
        QStringLiteral("Links only reach Vorlotap while it's running. If it isn't, the desktop "
                       "launches it for the first link.")));
    connect(launchAtLogin_, &SettingsSwitch::clicked, this, &GeneralSettingsPane::setLaunchAtLogin);
    return startup;
}

QWidget *GeneralSettingsPane::defaultBrowserCard() {
    CorvelCard *browser = card(QStringLiteral("Default browser"), QStringLiteral("globe"));
    QVBoxLayout *stack = browser->contentLayout();
    defaultPill_ = new CorvelStatusPill(QString(), CorvelStatusPill::Tone::good);
    setDefault_ = new CorvelButton(QStringLiteral("Set as Default…"), CorvelButton::Kind::primary);
    auto *row = new QHBoxLayout;
    row->addWidget(defaultPill_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(setDefault_, 0, Qt::AlignVCenter);
    stack->addLayout(row);
    defaultCaption_ = SettingsText::caption(QString());
    stack->addWidget(defaultCaption_);
    connect(setDefault_, &QPushButton::clicked, this,
            [this] { requestDefaultBrowser(services_.defaultBrowser, services_.alerts); });
    return browser;
}

void GeneralSettingsPane::setIsDefault(bool isDefault) {
    isDefault_ = isDefault;
    defaultPill_->setStatus(
        isDefault ? QStringLiteral("Vorlotap is default") : QStringLiteral("Not default"),
        isDefault ? CorvelStatusPill::Tone::good : CorvelStatusPill::Tone::warning);
    setDefault_->setVisible(!isDefault);
    defaultCaption_->setText(
        isDefault ? QStringLiteral("Clicked links come here first. To undo, pick another browser "
                                   "in Settings → Default Applications.")
                  : QStringLiteral("Links from other applications reach Vorlotap once it is the "
                                   "default. You can also choose it in Settings → Default "
                                   "Applications → Web."));
}

QWidget *GeneralSettingsPane::plainTextCard() {
    CorvelCard *plainText = card(QStringLiteral("Plain-text links"), QStringLiteral("link"));
    QVBoxLayout *stack = plainText->contentLayout();
    hotkeyEnabled_ = new SettingsSwitch(QStringLiteral("Global hotkey"));
    stack->addWidget(hotkeyEnabled_);

    recorder_ = new HotkeyRecorderView(services_.hotkey, services_.workspace);
    resetHotkey_ = compactButton(QStringLiteral("Reset"));
    QHBoxLayout *shortcutRow = buttonRow({recorder_, resetHotkey_}, true);
    shortcutRow->insertWidget(0, SettingsText::label(QStringLiteral("Shortcut"),
                                                     SettingsText::calloutSize, QFont::Normal,
                                                     CorvelPalette::text()));
    stack->addLayout(shortcutRow);
    hotkeyNotice_ = SettingsText::label(QString(), SettingsText::captionSize, QFont::Medium,
                                        CorvelPalette::magenta(), true);
    hotkeyNotice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(hotkeyNotice_);
    stack->addWidget(SettingsText::caption(
        QStringLiteral("Select a URL that isn’t a clickable link (or copy one), "
                       "then press the shortcut. "
                       "Vorlotap looks at the selection first, then the "
                       "clipboard, and opens the first http(s) "
                       "URL in the corvel.")));

    accessibilityPill_ = new CorvelStatusPill(QString(), CorvelStatusPill::Tone::good);
    requestAccess_ = compactButton(QStringLiteral("Request Access"));
    CorvelButton *openSettings = compactButton(QStringLiteral("Open Settings"));
    QHBoxLayout *accessRow = buttonRow({requestAccess_, openSettings}, true);
    accessRow->insertWidget(0, accessibilityPill_, 0, Qt::AlignVCenter);
    stack->addLayout(accessRow);
    stack->addWidget(SettingsText::caption(
        QStringLiteral("The hotkey reads the selected text of the application in front (the "
                       "primary selection) and needs no permission. When nothing is selected "
                       "there, it sends an X11 application a copy keystroke (Ctrl+Insert) and "
                       "then restores your clipboard. On Wayland the desktop binds the hotkey "
                       "where it offers global shortcuts; Wayland applications get no copy "
                       "keystroke. Some apps may not expose a selection.")));
    stack->addWidget(SettingsText::caption(
        QStringLiteral("You can also send text to Vorlotap from a terminal: vorlotap --text.")));

    connect(hotkeyEnabled_, &SettingsSwitch::clicked, this, [this](bool on) {
        services_.store.update([&](AppConfig &config) { config.plainTextHotkeyEnabled = on; });
        sync();
    });
    connect(recorder_, &HotkeyRecorderView::shortcutRecorded, this,
            [this](const HotkeyShortcut &shortcut) {
                services_.store.update(
                    [&](AppConfig &config) { config.plainTextHotkey = shortcut; });
                sync();
            });
    connect(resetHotkey_, &QPushButton::clicked, this, &GeneralSettingsPane::resetHotkey);
    // The desktop may answer, or bind another key, long after the pane was built.
    connect(&services_.hotkey, &PlainTextHotkeyMonitor::bindingChanged, this,
            [this] { syncHotkey(services_.store.config()); });
    connect(&services_.hotkey, &PlainTextHotkeyMonitor::statusChanged, this,
            [this] { syncHotkey(services_.store.config()); });
    connect(requestAccess_, &QPushButton::clicked, this,
            &GeneralSettingsPane::requestAccessibility);
    connect(openSettings, &QPushButton::clicked, this, [this] {
        if (!services_.accessibility.openSettings())
            qCInfo(lcHotkey, "This desktop has no accessibility settings page to open");
    });
    return plainText;
}

QWidget *GeneralSettingsPane::keysCard() {
    CorvelCard *keys = card(QStringLiteral("On the corvel"), QStringLiteral("keyboard"), 7);
    for (const GeneralSettingsChoices::KeyHelpRow &help : GeneralSettingsChoices::pickerKeyHelp()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        QLabel *shown = SettingsText::label(help.keys, 11, QFont::DemiBold, CorvelPalette::ice());
        shown->setFont(corvelFont(11, QFont::DemiBold, CorvelFontDesign::monospaced));
        shown->setFixedWidth(150);
        row->addWidget(shown, 0, Qt::AlignBaseline);
        row->addWidget(SettingsText::caption(help.action), 1, Qt::AlignBaseline);
        keys->contentLayout()->addLayout(row);
    }
    return keys;
}

QWidget *GeneralSettingsPane::configFileCard() {
    CorvelCard *file = card(QStringLiteral("Config file"), QStringLiteral("doc.text"));
    QVBoxLayout *stack = file->contentLayout();
    QLabel *path = SettingsText::label(services_.store.configPath(), 10.5, QFont::Medium,
                                       CorvelPalette::ice(), true);
    path->setFont(corvelFont(10.5, QFont::Medium, CorvelFontDesign::monospaced));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setMaximumHeight(2 * path->fontMetrics().lineSpacing() + 2);
    stack->addWidget(path);

    CorvelButton *reveal = compactButton(QStringLiteral("Reveal"));
    CorvelButton *edit = compactButton(QStringLiteral("Open in Editor"));
    CorvelButton *reload = compactButton(QStringLiteral("Reload"));
    stack->addLayout(buttonRow({reveal, edit, reload}));
    stack->addWidget(SettingsText::caption(
        QStringLiteral("Hand edits are picked up automatically. If the file has an error, "
                       "Vorlotap keeps the last good settings and tells you where.")));
    QLabel *version = SettingsText::label(GeneralSettingsChoices::versionLine(), 10, QFont::Medium,
                                          CorvelPalette::withOpacity(CorvelPalette::muted(), 0.7));
    version->setFont(corvelFont(10, QFont::Medium, CorvelFontDesign::monospaced));
    stack->addWidget(version);

    connect(reveal, &QPushButton::clicked, this,
            [this] { services_.revealer.reveal(services_.store.configPath()); });
    connect(edit, &QPushButton::clicked, this, &GeneralSettingsPane::openConfigInEditor);
    connect(reload, &QPushButton::clicked, &services_.store, &ConfigStore::reload);
    return file;
}

void GeneralSettingsPane::syncHotkey(const AppConfig &config) {
    const GeneralSettingsChoices::HotkeyText shown = GeneralSettingsChoices::hotkeyText(
        config.plainTextHotkey, services_.hotkey.binding(), services_.hotkey.status());
    recorder_->setShortcut(config.plainTextHotkey);
    recorder_->setShownText(shown.shortcut);
    hotkeyNotice_->setText(shown.notice);
    hotkeyNotice_->setVisible(!shown.notice.isEmpty());
    recorder_->setHotkeyEnabled(config.plainTextHotkeyEnabled);
    resetHotkey_->setEnabled(GeneralSettingsChoices::canResetHotkey(config));
}

// An entry the user wrote is shown as what it does, and not switched from here: switching it
// off would mean deleting or rewriting the user's file.
void GeneralSettingsPane::syncLaunchAtLogin() {
    const QSignalBlocker blocker(launchAtLogin_);
    launchAtLogin_->setChecked(loginItemIsUsers_
                                   ? loginState_ != LaunchAtLoginService::State::disabled
                                   : services_.store.config().launchAtLogin);
    launchAtLogin_->setEnabled(!loginItemIsUsers_);
    ownLoginItemNote_->setVisible(loginItemIsUsers_);
}

void GeneralSettingsPane::readLoginItem() {
    loginState_ = services_.loginItem.state();
    loginItemIsUsers_ = services_.loginItem.isUsersOwnEntry();
}

void GeneralSettingsPane::syncStatus() {
    syncLaunchAtLogin();
    accessibilityPill_->setStatus(accessibilityGranted_ ? QStringLiteral("Accessibility allowed")
                                                        : QStringLiteral("Accessibility off"),
                                  accessibilityGranted_ ? CorvelStatusPill::Tone::good
                                                        : CorvelStatusPill::Tone::warning);
    requestAccess_->setVisible(!accessibilityGranted_);
}

void GeneralSettingsPane::retakeHotkeyHeldElsewhere() {
    // The program that held the shortcut may have let it go meanwhile.
    if (services_.hotkey.status() == PlainTextHotkeyMonitor::Status::heldByAnotherProgram)
        services_.hotkey.refresh();
}

void GeneralSettingsPane::refreshStatus() {
    retakeHotkeyHeldElsewhere();
    readLoginItem();
    accessibilityGranted_ = services_.accessibility.isTrusted(false);
    syncStatus();
}

void GeneralSettingsPane::setLaunchAtLogin(bool enabled) {
    services_.loginItem.setEnabled(enabled);
    readLoginItem();
    if (loginItemIsUsers_) {
        sync();
        return;
    }
    const bool launches = GeneralSettingsChoices::launchAtLoginAfterChange(loginState_);
    services_.store.update([&](AppConfig &config) { config.launchAtLogin = launches; });
    // A change the system refused leaves the switch where the configuration is.
    sync();
}

void GeneralSettingsPane::requestAccessibility() {
    services_.accessibility.isTrusted(true);
    accessibilityGranted_ = services_.accessibility.isTrusted(false);
    syncStatus();
}

void GeneralSettingsPane::resetHotkey() {
    services_.store.update(
        [](AppConfig &config) { config.plainTextHotkey = HotkeyShortcut::defaultShortcut(); });
    sync();
}

void GeneralSettingsPane::openConfigInEditor() {
    // The editor must open what the settings show.
    services_.store.flushPendingSave();
    const QString path = services_.store.configPath();
    std::optional<ApplicationInfo> editor =
        services_.workspace.defaultApplicationForType(QStringLiteral("text/plain"));
    if (!editor)
        editor = services_.workspace.defaultApplicationForType(QStringLiteral("application/json"));
    if (!editor) {
        qCWarning(lcConfig, "No application opens text files; config.json was not opened");
        return;
    }
    services_.workspace.open(
        QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), *editor, [](const QString &error) {
            qCWarning(lcConfig, "Couldn't open config.json: %s", qUtf8Printable(error));
        });
}
