#pragma once

#include "settings/SettingsTab.h"

#include <QList>
#include <QWidget>

class CapsuleTabButton;
class ConfigIssueBanner;
class CorvelStatusPill;
class QVBoxLayout;
class StatusPillButton;
struct SettingsServices;

// The root of the settings window: the brand header with its status pills, the banner of a
// broken configuration file, the tab bar and the pane of the chosen tab. Only that pane exists:
// it is built when its tab is chosen and destroyed when another is, so it starts afresh.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(SettingsServices &services, bool isDefault, SettingsTab tab = SettingsTab::targets,
                 QWidget *parent = nullptr);

    SettingsTab selectedTab() const { return shownTab; }
    void selectTab(SettingsTab tab);
    // The pane of the chosen tab.
    QWidget *pane() const { return currentPane; }
    // Builds the pane of a tab, as choosing the tab does.
    QWidget *makePane(SettingsTab tab);

    bool isDefault() const { return defaultBrowser; }
    void refreshIsDefault();
    // The application became active: the default browser may have changed, and so may the file.
    void handleDidBecomeActive();
    void resumePicker();
    void revealConfigFile();

    CapsuleTabButton *tabButton(SettingsTab tab) const;
    StatusPillButton *pausedButton() const { return paused; }
    StatusPillButton *notDefaultButton() const { return notDefault; }
    CorvelStatusPill *defaultPill() const { return isDefaultPill; }
    ConfigIssueBanner *banner() const { return issueBanner; }

private:
    QWidget *makeHeader();
    QWidget *makeTabBar();
    void syncHeader();
    void syncBanner();

    SettingsServices &services;
    SettingsTab shownTab;
    bool defaultBrowser;
    StatusPillButton *paused = nullptr;
    StatusPillButton *notDefault = nullptr;
    CorvelStatusPill *isDefaultPill = nullptr;
    ConfigIssueBanner *issueBanner = nullptr;
    QWidget *bannerRow = nullptr;
    QList<CapsuleTabButton *> tabButtons;
    QVBoxLayout *paneLayout = nullptr;
    QWidget *currentPane = nullptr;
};
