#pragma once

#include "links/PlainTextHotkeyMonitor.h"
#include "links/SelectionReader.h"
#include "links/URLEventHandler.h"
#include "model/BrowserCatalog.h"
#include "model/ConfigStore.h"
#include "platform/FileRevealer.h"
#include "platform/testing/FakeAccessibilityAccess.h"
#include "platform/testing/FakeAlertPresenter.h"
#include "platform/testing/FakeApplicationDirectory.h"
#include "platform/testing/FakeCopyKeystroke.h"
#include "platform/testing/FakeGlobalHotKey.h"
#include "platform/testing/FakePasteboard.h"
#include "platform/testing/FakeSchemeHandlers.h"
#include "platform/testing/FakeSelectionSource.h"
#include "platform/testing/FakeSettingsPages.h"
#include "platform/testing/FakeWorkspace.h"
#include "services/DefaultBrowserService.h"
#include "services/LaunchAtLoginService.h"
#include "settings/SettingsServices.h"
#include "unit/links/LinkHandlingDoubles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline BrowserTarget settingsTarget(const QString &id, const QString &bundleID, bool shown = true) {
    BrowserTarget target;
    target.id = id;
    target.name = id;
    target.browserBundleID = bundleID;
    target.isEnabled = shown;
    return target;
}

class RecordingRevealer : public FileRevealer {
public:
    void reveal(const QString &filePath) override { revealed.append(filePath); }
    QStringList revealed;
};

// Every service the settings windows borrow, over a real store in a temporary folder and test
// doubles for the desktop. `installed` are the targets detection finds.
class SettingsFixture : public ::testing::Test {
protected:
    QString folder() const { return root.path() + QStringLiteral("/Vorlotap"); }
    QString configPath() const { return folder() + QStringLiteral("/config.json"); }

    // A store whose file holds `config`; nothing is detected unless `installed` says so.
    ConfigStore &makeStore(const AppConfig &config = AppConfig::defaultConfig()) {
        QDir().mkpath(folder());
        QFile file(configPath());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(config.encodedData().value());
        file.close();
        return openStore();
    }

    // A store on whatever the folder holds.
    ConfigStore &openStore() {
        ConfigStore::Catalog storeCatalog;
        storeCatalog.detectTargets = [this] { return installed; };
        storeCatalog.newCandidates = [this](const QList<BrowserTarget> &existing) {
            QList<BrowserTarget> candidates;
            for (const BrowserTarget &detected : std::as_const(installed)) {
                const bool known =
                    std::any_of(existing.begin(), existing.end(), [&](const BrowserTarget &target) {
                        return target.identityKey() == detected.identityKey();
                    });
                if (!known)
                    candidates.append(detected);
            }
            return candidates;
        };
        storeCatalog.applicationIcon = [](const QString &) {
            QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
            icon.fill(Qt::gray);
            return icon;
        };
        store = std::make_unique<ConfigStore>(folder(), storeCatalog);
        return *store;
    }

    SettingsServices &services() {
        if (!store)
            makeStore();
        if (!borrowed)
            borrowed = std::make_unique<SettingsServices>(SettingsServices{
                *store, catalog, applications, workspace, defaultBrowser, loginItem, hotkey, picker,
                alerts, revealer, settingsPages, accessibility});
        return *borrowed;
    }

    void makeDefaultBrowser(bool isDefault) {
        schemeHandlers.handlers.insert(QStringLiteral("https"), isDefault
                                                                    ? QStringLiteral("vorlotap")
                                                                    : QStringLiteral("firefox"));
    }

    QTemporaryDir root;
    QList<BrowserTarget> installed;
    FakeApplicationDirectory applications;
    BrowserCatalog catalog{applications};
    FakeWorkspace workspace;
    FakeSchemeHandlers schemeHandlers;
    FakeSettingsPages settingsPages;
    DefaultBrowserService defaultBrowser{schemeHandlers, settingsPages};
    LaunchAtLoginService loginItem{
        root.path() + QStringLiteral("/xdg"), {}, QStringLiteral("/usr/bin/vorlotap")};
    MemoryLiveConfig liveConfig;
    RecordingOpener opener;
    FakePicker picker;
    RecordingHud hud;
    URLEventHandler handler{liveConfig, opener, picker, hud, [] {}};
    FakeAccessibilityAccess accessibility;
    FakeSelectionSource selection;
    FakePasteboard pasteboard;
    FakeCopyKeystroke copyKeystroke;
    SelectionReader reader{accessibility, selection, pasteboard, copyKeystroke};
    FakeGlobalHotKey carbon;
    PlainTextHotkeyMonitor hotkey{carbon, liveConfig, picker, reader, handler};
    FakeAlertPresenter alerts;
    RecordingRevealer revealer;
    std::unique_ptr<ConfigStore> store;
    std::unique_ptr<SettingsServices> borrowed;
};
