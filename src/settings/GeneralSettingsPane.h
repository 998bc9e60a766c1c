#pragma once

#include "model/AppConfig.h"
#include "services/LaunchAtLoginService.h"

#include <QWidget>

class CorvelButton;
class CorvelCard;
class CorvelStatusPill;
class HotkeyRecorderView;
class QComboBox;
class QLabel;
class QVBoxLayout;
class SettingsSwitch;
struct SettingsServices;

// The "General" tab: the picker's behaviour and size, the fallback, start-up,
// the default browser, the plain-text hotkey with its recorder, the picker's
// keys and the configuration file, in two columns of cards. Every control shows
// the store's configuration and writes through ConfigStore::update; the login
// item and accessibility states are read from the system.
class GeneralSettingsPane : public QWidget {
    Q_OBJECT
public:
    GeneralSettingsPane(SettingsServices &services, bool isDefault, QWidget *parent = nullptr);
    ~GeneralSettingsPane() override;

    // Reads the login item and the accessibility trust again (on every
    // activation), and tries again for a shortcut another program held.
    void refreshStatus();
    // Whether Vorlotap is the default browser, as the settings window last found.
    void setIsDefault(bool isDefault);
    bool isDefault() const { return isDefault_; }

    // The actions behind the buttons.
    void setLaunchAtLogin(bool enabled);
    void requestAccessibility();
    void resetHotkey();
    void openConfigInEditor();

    LaunchAtLoginService::State loginState() const { return loginState_; }
    SettingsSwitch *launchAtLoginSwitch() const { return launchAtLogin_; }
    // Shown while the login item is an autostart entry the user wrote.
    QLabel *ownLoginItemNote() const { return ownLoginItemNote_; }
    bool accessibilityGranted() const { return accessibilityGranted_; }
    HotkeyRecorderView *recorder() const { return recorder_; }
    QComboBox *fallbackChoice() const { return fallback_; }
    // The notice under the shortcut; hidden when the hotkey needs none.
    QLabel *hotkeyNotice() const { return hotkeyNotice_; }

private:
    CorvelCard *card(const QString &title, const QString &symbol, int spacing = 10);
    QWidget *pickerCard();
    QWidget *fallbackCard();
    QWidget *startupCard();
    QWidget *defaultBrowserCard();
    QWidget *plainTextCard();
    QWidget *keysCard();
    QWidget *configFileCard();
    void sync();
    void syncHotkey(const AppConfig &config);
    void syncStatus();
    void syncLaunchAtLogin();
    void readLoginItem();
    void retakeHotkeyHeldElsewhere();

    SettingsServices &services_;
    bool isDefault_;
    LaunchAtLoginService::State loginState_;
    bool loginItemIsUsers_;
    bool accessibilityGranted_;

    SettingsSwitch *alwaysAsk_ = nullptr;
    QLabel *alwaysAskOffCaption_ = nullptr;
    SettingsSwitch *paused_ = nullptr;
    QComboBox *fallback_ = nullptr;
    QComboBox *onCancel_ = nullptr;
    SettingsSwitch *launchAtLogin_ = nullptr;
    QLabel *ownLoginItemNote_ = nullptr;
    SettingsSwitch *hotkeyEnabled_ = nullptr;
    HotkeyRecorderView *recorder_ = nullptr;
    CorvelButton *resetHotkey_ = nullptr;
    QLabel *hotkeyNotice_ = nullptr;
    CorvelStatusPill *defaultPill_ = nullptr;
    CorvelButton *setDefault_ = nullptr;
    QLabel *defaultCaption_ = nullptr;
    CorvelStatusPill *accessibilityPill_ = nullptr;
    CorvelButton *requestAccess_ = nullptr;
};
