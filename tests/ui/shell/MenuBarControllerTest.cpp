#include "shell/MenuBarController.h"
#include "model/ConfigStore.h"
#include "platform/AlertPresenter.h"
#include "platform/FileRevealer.h"
#include "platform/testing/FakeSchemeHandlers.h"
#include "platform/testing/FakeSettingsPages.h"
#include "services/DefaultBrowserService.h"
#include "shell/TrayImage.h"
#include "shell/WindowShortcuts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QToolTip>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct RecordingRevealer : FileRevealer {
    QStringList revealed;
    void reveal(const QString &filePath) override { revealed.append(filePath); }
};

struct RecordingAlerts : AlertPresenter {
    QList<Alert> shown;
    int modalRuns = 0;
    int runModal(const Alert &alert) override {
        shown.append(alert);
        ++modalRuns;
        return 0;
    }
    void present(const Alert &alert, std::function<void(int)>) override { shown.append(alert); }
};

BrowserTarget target(const QString &id, const QString &name, bool shown = true) {
    BrowserTarget t;
    t.id = id;
    t.name = name;
    t.browserBundleID = QStringLiteral("com.example.") + id;
    t.isEnabled = shown;
    return t;
}

AppConfig configWith(QList<BrowserTarget> targets, bool paused = false,
                     std::optional<QString> fallback = std::nullopt) {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = std::move(targets);
    config.pickerPaused = paused;
    config.fallbackTargetID = std::move(fallback);
    return config;
}

TEST(MenuBarStatusLine, FollowsPauseThenDefaultBrowserState) {
    const QList<BrowserTarget> brave = {target(QStringLiteral("B"), QStringLiteral("Brave"))};
    const QList<BrowserTarget> oneShownOneHidden = {
        target(QStringLiteral("A"), QStringLiteral("Arc")),
        target(QStringLiteral("H"), QStringLiteral("Hidden"), false)};
    const QList<BrowserTarget> onlyHidden = {
        target(QStringLiteral("H"), QStringLiteral("Hidden"), false)};
    const QList<BrowserTarget> three = {target(QStringLiteral("1"), QStringLiteral("One")),
                                        target(QStringLiteral("2"), QStringLiteral("Two")),
                                        target(QStringLiteral("3"), QStringLiteral("Three"))};
    const struct {
        AppConfig config;
        bool isDefault;
        QString expected;
    } cases[] = {
        {configWith(brave, true, QStringLiteral("B")), true,
         QStringLiteral("Paused — links open in Brave")},
        {configWith({}, true), false, QStringLiteral("Paused — links open in Firefox ESR")},
        {configWith(oneShownOneHidden), true, QStringLiteral("Active · 1 target")},
        {configWith(onlyHidden), true, QStringLiteral("Active · 0 targets")},
        {configWith(three), true, QStringLiteral("Active · 3 targets")},
        {configWith(three), false, QStringLiteral("Not the default browser")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            MenuBarController::statusLine(c.config, c.isDefault, QStringLiteral("Firefox ESR")),
            c.expected);
}

class MenuBarControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeConfig(*configWith({target(QStringLiteral("B"), QStringLiteral("Brave"))}, false,
                                QStringLiteral("B"))
                         .encodedData());
        start();
    }

    // A store on what the folder holds, and the controller over it.
    void start() {
        ConfigStore::Catalog catalog;
        catalog.detectTargets = [] { return QList<BrowserTarget>(); };
        catalog.newCandidates = [this](const QList<BrowserTarget> &) { return candidates; };
        catalog.applicationIcon = [](const QString &) { return QImage(); };
        store = std::make_unique<ConfigStore>(folder.path(), catalog);
        controller = std::make_unique<MenuBarController>(
            MenuBarController::Services{*store, defaultBrowser, revealer, alerts,
                                        [] { return QStringLiteral("Firefox ESR"); }},
            [this] { ++settingsOpened; });
    }

    void writeConfig(const QByteArray &bytes) {
        QFile file(folder.path() + QStringLiteral("/config.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The title as the menu draws it: a single "&" marks a shortcut letter and is not shown.
    static QString shown(const QAction *item) { return item->iconText(); }

    // The tooltip of the menu's error item when the pointer rests on it.
    QString errorTooltip() {
        controller->menu()->popup(QPoint(100, 100));
        const QPoint onError =
            controller->menu()->actionGeometry(item(QStringLiteral("Config error: "))).center();
        QHelpEvent hover(QEvent::ToolTip, onError, controller->menu()->mapToGlobal(onError));
        QCoreApplication::sendEvent(controller->menu(), &hover);
        const QString text = QToolTip::text();
        controller->menu()->hide();
        return text;
    }

    // Opens the menu the way the tray does, and lists what it shows ("-" for a separator).
    QStringList openMenu() {
        Q_EMIT controller->menu()->aboutToShow();
        QStringList titles;
        for (QAction *item : controller->menu()->actions())
            titles.append(item->isSeparator() ? QStringLiteral("-") : shown(item));
        return titles;
    }

    QAction *item(const QString &title) {
        for (QAction *action : controller->menu()->actions()) {
            if (shown(action).startsWith(title))
                return action;
        }
        return nullptr;
    }

    QTemporaryDir folder;
    QList<BrowserTarget> candidates;
    FakeSchemeHandlers handlers;
    FakeSettingsPages settingsPages;
    DefaultBrowserService defaultBrowser{handlers, settingsPages, QStringLiteral("vorlotap")};
    RecordingRevealer revealer;
    RecordingAlerts alerts;
    int settingsOpened = 0;
    std::unique_ptr<ConfigStore> store;
    std::unique_ptr<MenuBarController> controller;
};

TEST_F(MenuBarControllerTest, ListsTheCommandsForTheDefaultBrowserState) {
    const QStringList notDefault = {QStringLiteral("VORLOTAP"),
                                    QStringLiteral("Not the default browser"),
                                    QStringLiteral("-"),
                                    QStringLiteral("Settings…"),
                                    QStringLiteral("Pause Picker"),
                                    QStringLiteral("Set as Default Browser…"),
                                    QStringLiteral("-"),
                                    QStringLiteral("Detect New Browsers"),
                                    QStringLiteral("Reveal Config in Files"),
                                    QStringLiteral("-"),
                                    QStringLiteral("Quit Vorlotap")};
    EXPECT_EQ(openMenu(), notDefault);
    EXPECT_FALSE(item(QStringLiteral("VORLOTAP"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("Not the default"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("Settings…"))->isEnabled());

    handlers.handlers.insert(QStringLiteral("https"), QStringLiteral("vorlotap"));
    QStringList asDefault = notDefault;
    asDefault.removeAll(QStringLiteral("Set as Default Browser…"));
    asDefault[1] = QStringLiteral("Active · 1 target");
    EXPECT_EQ(openMenu(), asDefault);
}

TEST_F(MenuBarControllerTest, EveryCommandHasAnImageOfItsOwn) {
    const auto imagesOfCommands = [this] {
        QList<QImage> images;
        for (QAction *item : controller->menu()->actions())
            if (!item->icon().isNull())
                images.append(item->icon().pixmap(24).toImage());
        return images;
    };
    QList<QImage> images;
    openMenu();
    images += imagesOfCommands();
    store->update([](AppConfig &config) { config.pickerPaused = true; }); // "play.circle"
    openMenu();
    images += imagesOfCommands().mid(1, 1);
    ASSERT_EQ(images.size(), 6); // settings, pause, default browser, detect, reveal; resume
    for (qsizetype i = 0; i < images.size(); ++i)
        for (qsizetype j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << "items " << i << " and " << j << " look alike";
}

TEST_F(MenuBarControllerTest, PauseFlipsTheConfigurationAndDimsTheIcon) {
    item(QStringLiteral("Pause Picker"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->config().pickerPaused);
    EXPECT_TRUE(store->hasPendingSave());
    EXPECT_EQ(controller->statusItem()->toolTip(), QStringLiteral("Vorlotap — paused"));

    const QStringList titles = openMenu();
    EXPECT_TRUE(titles.contains(QStringLiteral("Paused — links open in Brave")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Resume Picker")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Set as Default Browser…")));

    item(QStringLiteral("Resume Picker"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->config().pickerPaused);
    EXPECT_EQ(controller->statusItem()->toolTip(), QStringLiteral("Vorlotap"));
}

TEST_F(MenuBarControllerTest, OpeningTheMenuPicksUpHandEdits) {
    writeConfig(*configWith({target(QStringLiteral("B"), QStringLiteral("Brave"))}, true,
                            QStringLiteral("B"))
                     .encodedData());
    EXPECT_TRUE(openMenu().contains(QStringLiteral("Resume Picker")));

    writeConfig("{ \"targets\": [ broken");
    const QStringList titles = openMenu();
    QAction *error = item(QStringLiteral("Config error: "));
    ASSERT_NE(error, nullptr) << titles.join(u'|').toStdString();
    EXPECT_EQ(titles.indexOf(shown(error)), 2);
    EXPECT_TRUE(error->isEnabled());
    EXPECT_TRUE(store->config().pickerPaused) << "the last good configuration stays in force";
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->statusItem()->toolTip(),
              QStringLiteral("Vorlotap — paused — config error"));

    error->trigger();
    EXPECT_EQ(revealer.revealed, QStringList({store->configPath()}));

    // Hovering the error explains it.
    EXPECT_EQ(errorTooltip(),
              QStringLiteral(
                  "Using the last good config. Fix config.json and it reloads automatically."));
}

TEST_F(MenuBarControllerTest, AFileUnreadableAtStartIsNamedAsSuch) {
    controller.reset();
    store.reset();
    // config.json leads into a volume that is not mounted yet.
    const QString configPath = folder.path() + QStringLiteral("/config.json");
    ASSERT_TRUE(QFile::remove(configPath));
    ASSERT_TRUE(QFile::link(folder.path() + QStringLiteral("/volume/config.json"), configPath));
    start();

    const QStringList titles = openMenu();
    ASSERT_NE(item(QStringLiteral("Config error: ")), nullptr) << titles.join(u'|').toStdString();
    EXPECT_EQ(errorTooltip(),
              QStringLiteral("Using freshly detected browsers until config.json can be read. It "
                             "loads automatically then."));
}

TEST_F(MenuBarControllerTest, NamesAndErrorsShowTheirAmpersands) {
    writeConfig(*configWith({target(QStringLiteral("W"), QStringLiteral("Work & Play"))}, true,
                            QStringLiteral("W"))
                     .encodedData());
    EXPECT_TRUE(openMenu().contains(QStringLiteral("Paused — links open in Work & Play")));

    writeConfig(R"({ "targets": [], "copyLinkControl": "R&D" })");
    const QStringList titles = openMenu();
    ASSERT_NE(item(QStringLiteral("Config error: ")), nullptr) << titles.join(u'|').toStdString();
    EXPECT_TRUE(shown(item(QStringLiteral("Config error: "))).contains(QStringLiteral("\"R&D\"")))
        << titles.join(u'|').toStdString();
}

TEST_F(MenuBarControllerTest, DetectionReportsHowManyTargetsWereAdded) {
    const QString moved = QStringLiteral(
        "New targets were added at the end of the circle, so existing positions didn't move.");
    const struct {
        int found;
        QString message;
        QString informative;
    } cases[] = {
        {0, QStringLiteral("No new browsers found"),
         QStringLiteral("Everything installed is already on your corvel.")},
        {1, QStringLiteral("Added 1 new target"), moved},
        {3, QStringLiteral("Added 3 new targets"), moved},
    };
    for (const auto &c : cases) {
        candidates.clear();
        for (int i = 0; i < c.found; ++i)
            candidates.append(
                target(QStringLiteral("N%1%2").arg(c.found).arg(i), QStringLiteral("New")));
        const qsizetype before = store->config().targets.size();
        alerts.shown.clear();

        openMenu();
        item(QStringLiteral("Detect New Browsers"))->trigger();

        EXPECT_EQ(store->config().targets.size(), before + c.found);
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alerts.modalRuns, 0) << "a modal alert would keep keys from a picker";
        EXPECT_EQ(alerts.shown.first().messageText, c.message);
        EXPECT_EQ(alerts.shown.first().informativeText, c.informative);
    }
}

TEST_F(MenuBarControllerTest, CommandsReachTheirServices) {
    openMenu();
    item(QStringLiteral("Settings…"))->trigger();
    EXPECT_EQ(settingsOpened, 1);

    item(QStringLiteral("Set as Default Browser…"))->trigger();
    EXPECT_TRUE(defaultBrowser.isDefaultBrowser());

    item(QStringLiteral("Reveal Config in Files"))->trigger();
    EXPECT_EQ(revealer.revealed, QStringList({store->configPath()}));
}

TEST_F(MenuBarControllerTest, TheMenuShowsOnlyTheKeysVorlotapsWindowsTake) {
    openMenu();
    EXPECT_EQ(item(QStringLiteral("Settings…"))->shortcut().toString(QKeySequence::NativeText),
              QStringLiteral("Ctrl+,"));
    EXPECT_EQ(item(QStringLiteral("Quit Vorlotap"))->shortcut().toString(QKeySequence::NativeText),
              QStringLiteral("Ctrl+Q"));
    const QList<QKeySequence> taken = {WindowShortcuts::settings(), WindowShortcuts::pause(),
                                       WindowShortcuts::quit()};
    for (const bool paused : {false, true}) {
        store->update([&](AppConfig &config) { config.pickerPaused = paused; });
        openMenu();
        const QAction *pause =
            item(paused ? QStringLiteral("Resume Picker") : QStringLiteral("Pause Picker"));
        ASSERT_TRUE(pause);
        EXPECT_EQ(pause->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+P"));
        for (const QAction *command : controller->menu()->actions())
            EXPECT_TRUE(command->shortcut().isEmpty() || taken.contains(command->shortcut()))
                << shown(command).toStdString();
    }
}

// The tray as a panel with an icon theme sees it: the icon comes by name, so the panel draws it
// in its own colour.
TEST_F(MenuBarControllerTest, TheTrayIconIsTheThemesSymbolicIconByName) {
    QTemporaryDir icons;
    const QString apps = icons.path() + QStringLiteral("/hicolor/symbolic/apps");
    ASSERT_TRUE(QDir().mkpath(apps));
    QFile index(icons.path() + QStringLiteral("/hicolor/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=symbolic/apps\n\n[symbolic/apps]\n"
                "Context=Applications\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    for (const char *name : {"vorlotap-symbolic.svg", "vorlotap-paused-symbolic.svg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORLOTAP_SOURCE_DIR "/packaging/icons/") +
                                    QLatin1String(name),
                                apps + u'/' + QLatin1String(name)));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    controller->updateStatusButton();
    const QString normal = controller->statusItem()->icon().name();
    store->update([](AppConfig &config) { config.pickerPaused = true; });
    QCoreApplication::processEvents();
    const QString paused = controller->statusItem()->icon().name();

    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(theme);
    EXPECT_EQ(normal, QStringLiteral("vorlotap-symbolic"));
    EXPECT_EQ(paused, QStringLiteral("vorlotap-paused-symbolic"));
}

// Share of the icon's pixels that stand out from a panel of this colour.
double standingOut(const QImage &icon, const QColor &panel) {
    QImage onPanel(icon.size(), QImage::Format_ARGB32_Premultiplied);
    onPanel.fill(panel);
    QPainter(&onPanel).drawImage(0, 0, icon);
    int differing = 0;
    for (int y = 0; y < onPanel.height(); ++y)
        for (int x = 0; x < onPanel.width(); ++x)
            if (std::abs(qGray(onPanel.pixel(x, y)) - qGray(panel.rgb())) > 100)
                ++differing;
    return double(differing) / (onPanel.width() * onPanel.height());
}

TEST(TrayImageDrawing, ReadsOnADarkAndOnALightPanelAndPausedLooksDifferent) {
    const QColor darkPanel(0x24, 0x24, 0x24), lightPanel(0xf6, 0xf5, 0xf4);
    for (const bool paused : {false, true}) {
        const QImage icon = TrayImage::drawn(paused, 22);
        EXPECT_GT(standingOut(icon, darkPanel), 0.15) << paused;
        EXPECT_GT(standingOut(icon, lightPanel), 0.15) << paused;
    }
    EXPECT_NE(TrayImage::drawn(false, 22), TrayImage::drawn(true, 22));
}

} // namespace
