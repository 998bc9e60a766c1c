#pragma once

#include "links/LiveConfig.h"
#include "links/PlainTextHotkeyMonitor.h"
#include "links/SelectionReader.h"
#include "links/URLEventHandler.h"
#include "model/BrowserCatalog.h"
#include "model/ConfigStore.h"
#include "picker/RadialPickerController.h"
#include "platform/FileRevealer.h"
#include "platform/testing/FakeAccessibilityAccess.h"
#include "platform/testing/FakeAlertPresenter.h"
#include "platform/testing/FakeApplicationDirectory.h"
#include "platform/testing/FakeCopyKeystroke.h"
#include "platform/testing/FakeGlobalHotKey.h"
#include "platform/testing/FakePasteboard.h"
#include "platform/testing/FakeSchemeHandlers.h"
#include "platform/testing/FakeScreenGeometry.h"
#include "platform/testing/FakeSelectionSource.h"
#include "platform/testing/FakeSessionMonitors.h"
#include "platform/testing/FakeSettingsPages.h"
#include "platform/testing/FakeWorkspace.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/RecordingClipboardWriter.h"
#include "settings/SettingsServices.h"
#include "shell/services/DefaultBrowserService.h"
#include "shell/services/LaunchAtLoginService.h"
#include "unit/picker/PickerTestDoubles.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The live configuration that the hotkey monitor reads: the store's, as in the
// application.
class StoreBackedLiveConfig : public LiveConfig {
public:
    explicit StoreBackedLiveConfig(ConfigStore &store) : store_(store) {
        connect(&store, &ConfigStore::configDidChange, this, &LiveConfig::configDidChange);
    }
    void reloadIfChanged() override { store_.reloadIfChanged(); }
    const AppConfig &config() const override { return store_.config(); }
    QImage icon(const BrowserTarget &) override { return {}; }

private:
    ConfigStore &store_;
};

struct RecordingRevealer : FileRevealer {
    QStringList revealed;
    void reveal(const QString &filePath) override { revealed.append(filePath); }
};

// Every service a settings pane borrows, real where it is pure logic (the store
// on a temporary folder, the hotkey monitor, the picker controller, the login
// item in a temporary autostart folder) and doubles for the desktop.
class SettingsPaneFixture : public ::testing::Test {
protected:
    SettingsPaneFixture() { hotkey.start(); }

    ~SettingsPaneFixture() override { hotkey.stop(); }

    void setConfig(const AppConfig &config) {
        store->update([&](AppConfig &live) { live = config; });
        QCoreApplication::processEvents();
    }
    const AppConfig &config() const { return store->config(); }

    static std::unique_ptr<ConfigStore> storeWithoutBrowsers(const QString &folder) {
        ConfigStore::Catalog noBrowsers;
        noBrowsers.detectTargets = [] { return QList<BrowserTarget>{}; };
        noBrowsers.newCandidates = [](const QList<BrowserTarget> &) {
            return QList<BrowserTarget>{};
        };
        noBrowsers.applicationIcon = [](const QString &) { return QImage(); };
        return std::make_unique<ConfigStore>(folder, noBrowsers);
    }

    QTemporaryDir root;
    std::unique_ptr<ConfigStore> store =
        storeWithoutBrowsers(root.path() + QStringLiteral("/Vorlotap"));
    std::unique_ptr<StoreBackedLiveConfig> liveConfig =
        std::make_unique<StoreBackedLiveConfig>(*store);
    FakeApplicationDirectory applications;
    BrowserCatalog catalog{applications};
    FakeWorkspace workspace;
    FakeSchemeHandlers schemeHandlers;
    FakeSettingsPages settingsPages;
    DefaultBrowserService defaultBrowser{schemeHandlers, settingsPages};
    LaunchAtLoginService loginItem{
        root.path() + QStringLiteral("/config"), {}, QStringLiteral("/usr/bin/vorlotap")};
    FakePickerSurface pickerSurface;
    FakeApplicationInputMonitor pickerInput;
    FakeGlobalClickMonitor globalClicks;
    FakeDesktopSwitchMonitor desktopSwitches;
    FakeScreenGeometry screens;
    ManualClock clock;
    RecordingLinkOpener opener;
    RecordingClipboardWriter clipboard;
    RecordingHud hud;
    RadialPickerController picker{{pickerSurface, pickerInput, globalClicks, desktopSwitches,
                                   screens, clock, opener, clipboard, hud}};
    FakeAccessibilityAccess accessibility;
    FakeSelectionSource selection;
    FakePasteboard pasteboard;
    FakeCopyKeystroke copyKeystroke;
    SelectionReader reader{accessibility, selection, pasteboard, copyKeystroke};
    URLEventHandler urlHandler{*liveConfig, opener, picker, hud, [] {}};
    FakeGlobalHotKey carbon;
    PlainTextHotkeyMonitor hotkey{carbon, *liveConfig, picker, reader, urlHandler};
    FakeAlertPresenter alerts;
    RecordingRevealer revealer;
    SettingsServices services{*store,
                              catalog,
                              applications,
                              workspace,
                              defaultBrowser,
                              loginItem,
                              hotkey,
                              picker,
                              alerts,
                              revealer,
                              settingsPages,
                              accessibility,
                              [] { return QStringLiteral("Firefox ESR"); }};
};
