#include "settings/SettingsView.h"

#include "model/ConfigStore.h"
#include "platform/FileRevealer.h"
#include "services/DefaultBrowserService.h"
#include "settings/CapsuleTabButton.h"
#include "settings/ConfigIssueBanner.h"
#include "settings/DefaultBrowserRequest.h"
#include "settings/GeneralSettingsPane.h"
#include "settings/RulesSettingsPane.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsText.h"
#include "settings/ShownChildrenAccessibility.h"
#include "settings/StatusPillButton.h"
#include "settings/TargetsSettingsPane.h"
#include "theme/CorvelBrandMark.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelPanelBackground.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsView::SettingsView(SettingsServices &services, bool isDefault, SettingsTab tab,
                           QWidget *parent)
    : QWidget(parent), services(services), shownTab(tab), defaultBrowser(isDefault) {
    ShownChildrenAccessibility::install();
    setMinimumSize(820, 560);
    setAccessibleName(QStringLiteral("Vorlotap Settings"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new CorvelPanelBackground(this);
    outer->addWidget(background);

    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());

    bannerRow = new QWidget(background);
    auto *bannerLayout = new QVBoxLayout(bannerRow);
    bannerLayout->setContentsMargins(20, 0, 20, 12);
    issueBanner = new ConfigIssueBanner(bannerRow);
    bannerLayout->addWidget(issueBanner);
    column->addWidget(bannerRow);
    connect(issueBanner, &ConfigIssueBanner::revealClicked, this, &SettingsView::revealConfigFile);

    column->addWidget(makeTabBar());
    paneLayout = new QVBoxLayout;
    paneLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(paneLayout, 1);

    syncHeader();
    syncBanner();
    connect(&services.store, &ConfigStore::configPublished, this, &SettingsView::syncHeader);
    connect(&services.store, &ConfigStore::loadIssuePublished, this, &SettingsView::syncBanner);
    connect(&services.store, &ConfigStore::saveIssuePublished, this, &SettingsView::syncBanner);
    connect(&services.store, &ConfigStore::overwrittenEditBackupPublished, this,
            &SettingsView::syncBanner);
    connect(&services.store, &ConfigStore::discardedEditsPublished, this,
            &SettingsView::syncBanner);
    // Both are followed only while the window is on screen.
    connect(&services.defaultBrowser, &DefaultBrowserService::defaultBrowserDidChange, this,
            [this] {
                if (isVisible())
                    refreshIsDefault();
            });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive && isVisible())
            handleDidBecomeActive();
    });

    currentPane = makePane(shownTab);
    paneLayout->addWidget(currentPane);
    tabButton(shownTab)->setChecked(true);
    // The keyboard starts in the pane (the Targets list), not on the first pill of the header.
    currentPane->setFocus();
}

QWidget *SettingsView::makeHeader() {
    using namespace CorvelPalette;
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 4, 20, 14);
    row->setSpacing(14);
    row->addWidget(new CorvelBrandMark(38, header));

    auto *brand = new QVBoxLayout;
    brand->setSpacing(2);
    auto *title = SettingsText::label(QStringLiteral("VORLOTAP"), 16, QFont::Bold, text());
    title->setFont(withTracking(title->font(), 2.5));
    brand->addWidget(title);
    brand->addWidget(SettingsText::label(QStringLiteral("Radial browser picker"),
                                         SettingsText::captionSize, QFont::Normal, muted()));
    row->addLayout(brand);
    row->addStretch(1);

    paused = new StatusPillButton(
        QStringLiteral("Paused · resume"), CorvelStatusPill::Tone::warning,
        QStringLiteral("Links currently go straight to the fallback browser. Click to resume."),
        header);
    connect(paused, &QAbstractButton::clicked, this, &SettingsView::resumePicker);
    row->addWidget(paused);

    isDefaultPill = new CorvelStatusPill(QStringLiteral("Default browser"),
                                         CorvelStatusPill::Tone::good, header);
    row->addWidget(isDefaultPill);
    notDefault = new StatusPillButton(
        QStringLiteral("Not default · fix"), CorvelStatusPill::Tone::warning,
        QStringLiteral("Only the default browser receives clicked links. Click to set Vorlotap."),
        header);
    connect(notDefault, &QAbstractButton::clicked, this,
            [this] { requestDefaultBrowser(services.defaultBrowser, services.alerts); });
    row->addWidget(notDefault);
    return header;
}

QWidget *SettingsView::makeTabBar() {
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 12);
    row->setSpacing(6);
    auto *group = new QButtonGroup(bar);
    for (SettingsTab tab : SettingsTabs::allCases()) {
        auto *button = new CapsuleTabButton(tab, bar);
        group->addButton(button);
        tabButtons.append(button);
        row->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
    }
    row->addStretch(1);
    return bar;
}

CapsuleTabButton *SettingsView::tabButton(SettingsTab tab) const {
    for (CapsuleTabButton *button : tabButtons)
        if (button->tab() == tab)
            return button;
    return nullptr;
}

QWidget *SettingsView::makePane(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::targets:
        return new TargetsSettingsPane(services);
    case SettingsTab::rules:
        return new RulesSettingsPane(services);
    case SettingsTab::general:
        return new GeneralSettingsPane(services, defaultBrowser);
    }
    return nullptr;
}

void SettingsView::selectTab(SettingsTab tab) {
    if (CapsuleTabButton *button = tabButton(tab))
        button->setChecked(true);
    if (tab == shownTab && currentPane)
        return;
    shownTab = tab;
    // The old pane goes at once, so nothing of it survives into the new one.
    delete currentPane;
    currentPane = makePane(tab);
    paneLayout->addWidget(currentPane);
}

void SettingsView::syncHeader() {
    paused->setVisible(services.store.config().pickerPaused);
    isDefaultPill->setVisible(defaultBrowser);
    notDefault->setVisible(!defaultBrowser);
}

void SettingsView::syncBanner() {
    const ConfigStore &store = services.store;
    // Edits that are not on disk matter more than a broken file, which the next save replaces.
    if (const auto &failure = store.saveIssue()) {
        issueBanner->setTitle(QStringLiteral("Your latest changes aren't saved — they stay in "
                                             "effect and are saved with the next one"));
        issueBanner->setIssue(QStringLiteral("Saving config failed: ") + *failure);
    } else if (const auto &issue = store.loadIssue()) {
        issueBanner->setTitle(
            store.awaitsUnreadFile()
                ? QStringLiteral("config.json couldn't be read — using freshly detected browsers "
                                 "until it can be")
                : QStringLiteral("config.json has an error — using the last good settings"));
        issueBanner->setIssue(*issue);
    } else if (const auto &backup = store.overwrittenEditBackup()) {
        issueBanner->setTitle(
            QStringLiteral("config.json was edited while a change made here waited to be saved"));
        issueBanner->setIssue(QStringLiteral("The change was saved; your edit was kept as ") +
                              QFileInfo(*backup).fileName());
    } else if (const auto &edits = store.discardedEdits()) {
        issueBanner->setTitle(QStringLiteral(
            "Changes made here weren't saved — your config.json is back and is in force"));
        issueBanner->setIssue(*edits);
    }
    bannerRow->setVisible(store.saveIssue() || store.loadIssue() || store.overwrittenEditBackup() ||
                          store.discardedEdits());
}

void SettingsView::refreshIsDefault() {
    defaultBrowser = services.defaultBrowser.isDefaultBrowser();
    syncHeader();
    if (auto *general = qobject_cast<GeneralSettingsPane *>(currentPane))
        general->setIsDefault(defaultBrowser);
}

void SettingsView::handleDidBecomeActive() {
    refreshIsDefault();
    services.store.reloadIfChanged();
}

void SettingsView::resumePicker() {
    services.store.update([](AppConfig &config) { config.pickerPaused = false; });
}

void SettingsView::revealConfigFile() {
    // The kept edit while the banner is about it, else the file itself.
    const ConfigStore &store = services.store;
    const bool aboutKeptEdit =
        !store.saveIssue() && !store.loadIssue() && store.overwrittenEditBackup();
    services.revealer.reveal(aboutKeptEdit ? *store.overwrittenEditBackup() : store.configPath());
}
