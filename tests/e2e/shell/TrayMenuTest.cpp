#include "TrayHostTest.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QSettings>
#include <QUrl>
#include <csignal>

namespace {

using namespace e2e;

// The desktop's file manager as Vorlotap asks it to show a file.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &) { shown += uris; }
};

QStringList labels(const QList<StatusNotifierHost::MenuItem> &items) {
    QStringList result;
    for (const auto &item : items)
        result.append(item.separator ? QStringLiteral("-") : item.label);
    return result;
}

// The tray icon's menu, as a user opens it in the desktop's panel.
class TrayMenuTest : public TrayHostTest {
protected:
    // Starts Vorlotap and waits for its icon in the tray; the icon's service name.
    QString startInTray(const AppConfig &config) {
        startWith(config);
        if (!waitUntil([&] { return !host->items().isEmpty(); }))
            return {};
        return host->items().first();
    }
};

TEST_F(TrayMenuTest, QuittingRightAfterAMenuEditWritesTheFile) {
    const QString icon = startInTray(twoBrowsers());
    ASSERT_FALSE(icon.isEmpty()) << "Vorlotap never showed in the tray";
    const auto menu = host->openMenu(icon);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(labels(*menu).contains(QStringLiteral("Active · 2 targets")))
        << labels(*menu).join(u'|').toStdString();

    ASSERT_TRUE(host->click(icon, QStringLiteral("Pause Picker")));
    // The menu runs a clicked item on the next turn of Vorlotap's event loop, after it answers
    // the click, so a signal sent at once could be read first. A menu that offers to resume
    // shows the edit was made; the save it schedules normally still waits.
    ASSERT_TRUE(waitUntil([&] {
        const auto after = host->openMenu(icon);
        return after && labels(*after).contains(QStringLiteral("Resume Picker"));
    }));
    ASSERT_EQ(::kill(pid_t(vorlotap->pid()), SIGTERM), 0);
    EXPECT_EQ(vorlotap->stop(), 0);

    const auto saved = AppConfig::decode(vorlotap->readConfig());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved.config->pickerPaused);
}

TEST_F(TrayMenuTest, TheIconIsNamedForThePanelToDrawAndPausedIsAnotherIcon) {
    // The icon theme every desktop has, whose folders the installed icons join (the stand-in
    // desktop's system folder has none of its own).
    const QString system =
        vorlotap->environment().value(QStringLiteral("XDG_DATA_DIRS")).section(u':', 0, 0);
    ASSERT_FALSE(QFile::exists(system + QStringLiteral("/icons/hicolor/index.theme")));
    ASSERT_TRUE(QDir().mkpath(system + QStringLiteral("/icons/hicolor")));
    QFile index(system + QStringLiteral("/icons/hicolor/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::NewOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps,symbolic/apps\n\n"
                "[scalable/apps]\nSize=128\nMinSize=8\nMaxSize=512\nType=Scalable\n\n"
                "[symbolic/apps]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    const QString icon = startInTray(twoBrowsers());
    ASSERT_FALSE(icon.isEmpty()) << "Vorlotap never showed in the tray";
    EXPECT_EQ(host->iconName(icon), QStringLiteral("vorlotap-symbolic"));
    ASSERT_TRUE(host->openMenu(icon));
    ASSERT_TRUE(host->click(icon, QStringLiteral("Pause Picker")));
    EXPECT_TRUE(waitUntil([&] {
        return host->iconName(icon) == QStringLiteral("vorlotap-paused-symbolic");
    })) << host->iconName(icon).toStdString();
}

TEST_F(TrayMenuTest, BecomesTheDefaultBrowserFromTheMenu) {
    QFile mimeapps(vorlotap->configHome() + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly));
    mimeapps.write("[Default Applications]\nx-scheme-handler/http=firefox.desktop\n"
                   "x-scheme-handler/https=firefox.desktop\n");
    mimeapps.close();
    const QString icon = startInTray(twoBrowsers());
    ASSERT_FALSE(icon.isEmpty()) << "Vorlotap never showed in the tray";
    const auto before = host->openMenu(icon);
    ASSERT_TRUE(before);
    EXPECT_TRUE(labels(*before).contains(QStringLiteral("Not the default browser")));

    ASSERT_TRUE(host->click(icon, QStringLiteral("Set as Default Browser…")));

    EXPECT_TRUE(waitUntil([&] {
        const auto after = host->openMenu(icon);
        return after && labels(*after).contains(QStringLiteral("Active · 2 targets")) &&
               !labels(*after).contains(QStringLiteral("Set as Default Browser…"));
    }));
    const QSettings defaults(vorlotap->configHome() + QStringLiteral("/vorlotap-state.conf"),
                             QSettings::IniFormat);
    EXPECT_EQ(defaults.value(QString::fromLatin1(UserDefaults::previousDefaultBrowserKey)),
              QStringLiteral("firefox"))
        << "the browser that had the links before is the safe fallback's";

    // Links from the desktop now reach Vorlotap, whose picker asks where they go.
    const auto opened = vorlotap->run(QStringLiteral("xdg-open"), {exampleLink});
    EXPECT_EQ(opened.exitCode, 0) << opened.output.toStdString();
    EXPECT_TRUE(waitUntil([&] { return pickerShown(); }));
}

TEST_F(TrayMenuTest, RevealsTheConfigInTheFileManager) {
    FakeFileManager fileManager;
    ASSERT_TRUE(bus.connection().registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                                &fileManager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.connection().registerService(QStringLiteral("org.freedesktop.FileManager1")));
    const QString icon = startInTray(twoBrowsers());
    ASSERT_FALSE(icon.isEmpty()) << "Vorlotap never showed in the tray";

    ASSERT_TRUE(host->click(icon, QStringLiteral("Reveal Config in Files")));

    EXPECT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown,
              QStringList({QUrl::fromLocalFile(vorlotap->configPath()).toString()}));
}

TEST_F(TrayMenuTest, WithoutAFileManagerServiceTheConfigFolderOpens) {
    browsers.install(QStringLiteral("files"));
    QFile mimeapps(vorlotap->configHome() + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(mimeapps.open(QIODevice::Append));
    mimeapps.write("inode/directory=files.desktop\n");
    mimeapps.close();
    const QString icon = startInTray(twoBrowsers());
    ASSERT_FALSE(icon.isEmpty()) << "Vorlotap never showed in the tray";

    ASSERT_TRUE(host->click(icon, QStringLiteral("Reveal Config in Files")));

    const auto launches = browsers.waitForLaunches(1);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches.first().desktopID, QStringLiteral("files"));
    ASSERT_EQ(launches.first().arguments.size(), 1);
    // A path or a file URL, as the launcher prefers.
    const QString opened = launches.first().arguments.first();
    EXPECT_EQ(QUrl::fromUserInput(opened).toLocalFile().toStdString(),
              QFileInfo(vorlotap->configPath()).absolutePath().toStdString());
}

TEST_F(TrayMenuTest, TheSettingsWindowOpensCentredThenWhereItWasLeft) {
    const auto settingsWindow = [&]() -> std::optional<QPoint> {
        const auto found =
            vorlotap->run(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--name"), QStringLiteral("^Vorlotap Settings$"),
                           QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
        if (found.exitCode != 0)
            return std::nullopt;
        QPoint at;
        for (const QByteArray &line : found.output.split('\n')) {
            if (line.startsWith("X="))
                at.setX(line.mid(2).toInt());
            if (line.startsWith("Y="))
                at.setY(line.mid(2).toInt());
        }
        return at;
    };
    const auto moveSettingsWindow = [&](QPoint to) {
        vorlotap->run(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--name"),
                       QStringLiteral("^Vorlotap Settings$"), QStringLiteral("windowmove"),
                       QString::number(to.x()), QString::number(to.y())});
        return waitUntil([&] { return settingsWindow() == to; });
    };
    // Starts vorlotap again and reopens the settings window, as a second launch does.
    const auto restartAndReopen = [&] {
        return vorlotap->start() && vorlotap->waitUntilReady() &&
               vorlotap->send({}).exitCode == 0 &&
               waitUntil([&] { return settingsWindow().has_value(); });
    };
    const QString icon = startInTray(twoBrowsers());
    ASSERT_FALSE(icon.isEmpty()) << "Vorlotap never showed in the tray";
    ASSERT_TRUE(host->click(icon, QStringLiteral("Settings…")));
    ASSERT_TRUE(waitUntil([&] { return settingsWindow().has_value(); }));
    const QPoint centred = *settingsWindow();
    EXPECT_NEAR(centred.x() + 450, 640, 60) << "900 wide on a 1280 wide screen";

    const QPoint moved(100, 60);
    ASSERT_TRUE(moveSettingsWindow(moved));
    ASSERT_TRUE(host->click(icon, QStringLiteral("Quit Vorlotap")));
    ASSERT_EQ(vorlotap->stop(), 0);
    ASSERT_TRUE(restartAndReopen());
    EXPECT_EQ(*settingsWindow(), moved);

    // The session ends by a signal while the window is open, as at logout.
    const QPoint movedAgain(200, 120);
    ASSERT_TRUE(moveSettingsWindow(movedAgain));
    ASSERT_EQ(vorlotap->stop(), 0);
    ASSERT_TRUE(restartAndReopen());
    EXPECT_EQ(*settingsWindow(), movedAgain);
}

TEST_F(TrayMenuTest, QuittingWhileTheWelcomeIsOpenLeavesTheFirstRunUnfinished) {
    vorlotap->setUserDefault(UserDefaults::hasCompletedFirstRunKey, false);
    const QString icon = startInTray(twoBrowsers());
    ASSERT_FALSE(icon.isEmpty()) << "Vorlotap never showed in the tray";
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 1; })) << "the welcome window";

    ASSERT_TRUE(host->click(icon, QStringLiteral("Quit Vorlotap")));
    ASSERT_EQ(vorlotap->stop(), 0);

    const QSettings defaults(vorlotap->configHome() + QStringLiteral("/vorlotap-state.conf"),
                             QSettings::IniFormat);
    EXPECT_FALSE(
        defaults.value(QString::fromLatin1(UserDefaults::hasCompletedFirstRunKey)).toBool());
}

} // namespace

#include "TrayMenuTest.moc"
