#include "support/ConfigRecords.h"
#include "support/TargetEditorWorld.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSignalSpy>
#include <functional>

namespace {

const QString chrome = QStringLiteral("com.google.Chrome");
const QString edge = QStringLiteral("com.microsoft.edgemac");
const QString firefox = QStringLiteral("org.mozilla.firefox");
const QString arc = QStringLiteral("company.thebrowser.Browser");
const QString safari = QStringLiteral("com.apple.Safari");

class TargetEditorTest : public TargetEditorWorld {
protected:
    TargetEditorTest() {
        setTargets({browserTarget(QStringLiteral("A"), QStringLiteral("Google Chrome"), chrome),
                    browserTarget(QStringLiteral("B"), QStringLiteral("Other"), firefox)});
    }

    TargetEditor editor() { return TargetEditor(services(), QStringLiteral("A")); }
    BrowserTarget stored(const QString &id = QStringLiteral("A")) const {
        return store->config().target(id).value_or(BrowserTarget{});
    }
    void changeStored(const std::function<void(BrowserTarget &)> &change) {
        store->update([&](AppConfig &config) { change(config.targets[0]); });
    }
};

struct Write {
    const char *name;
    std::function<void(TargetEditor &)> action;
    std::function<void(BrowserTarget &)> expected;
};

TEST_F(TargetEditorTest, EachControlWritesItsFieldOnceAndAVanishedTargetTakesNoWrite) {
    const Write writes[] = {
        {"name as typed", [](TargetEditor &e) { e.setName(QStringLiteral(" Work ")); },
         [](BrowserTarget &t) { t.name = QStringLiteral(" Work "); }},
        {"empty name", [](TargetEditor &e) { e.setName(QString()); },
         [](BrowserTarget &t) { t.name.clear(); }},
        {"label of blanks", [](TargetEditor &e) { e.setShortLabel(QStringLiteral("  ")); },
         [](BrowserTarget &t) { t.shortLabel = QStringLiteral("  "); }},
        {"hidden", [](TargetEditor &e) { e.setShownOnCorvel(false); },
         [](BrowserTarget &t) { t.isEnabled = false; }},
        {"browser rule", [](TargetEditor &e) { e.chooseBrowser(edge); },
         [](BrowserTarget &t) {
             t.browserBundleID = edge;
             t.name = QStringLiteral("Microsoft Edge");
         }},
        {"private rule", [](TargetEditor &e) { e.setOpensPrivately(true); },
         [](BrowserTarget &t) {
             t.opensPrivately = true;
             t.name = QStringLiteral("Google Chrome Incognito");
             t.shortLabel = QStringLiteral("Incognito");
         }},
        {"profile", [](TargetEditor &e) { e.chooseProfile(QStringLiteral("Profile 2")); },
         [](BrowserTarget &t) {
             t.profileDirectory = QStringLiteral("Profile 2");
             t.kind = TargetKind::chromeProfile;
         }},
        {"raw bundle id", [](TargetEditor &e) { e.setBundleIDText(QStringLiteral(" x.y ")); },
         [](BrowserTarget &t) { t.browserBundleID = QStringLiteral(" x.y "); }},
        {"raw profile dir", [](TargetEditor &e) { e.setProfileDirectoryText(QStringLiteral(" ")); },
         [](BrowserTarget &t) {
             t.profileDirectory = QStringLiteral(" ");
             t.kind = TargetKind::chromeProfile;
         }},
    };
    for (const Write &write : writes) {
        SCOPED_TRACE(write.name);
        const AppConfig before = store->config();
        TargetEditor e = editor();
        QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
        write.action(e);
        BrowserTarget expected = before.target(QStringLiteral("A")).value();
        write.expected(expected);
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(stored(QStringLiteral("B")), before.target(QStringLiteral("B")));
        EXPECT_EQ(changes.count(), 1);
        store->update([&](AppConfig &config) { config = before; });

        TargetEditor gone(services(), QStringLiteral("missing"));
        changes.clear();
        write.action(gone);
        EXPECT_EQ(store->config(), before);
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(gone.target().name, QString());
    }
}

TEST_F(TargetEditorTest, AWriteThatChangesNothingPublishesNothing) {
    store->flushPendingSave();
    TargetEditor e = editor();
    QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
    e.setOpensPrivately(false);
    e.setName(QStringLiteral("Google Chrome"));
    e.setShortLabel(QString());
    e.setProfileDirectoryText(QString());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(store->hasPendingSave());
}

TEST_F(TargetEditorTest, EmptyLabelStoresNoneAndIsLeftOutOfTheFile) {
    TargetEditor e = editor();
    e.setShortLabel(QStringLiteral("GC"));
    e.setShortLabel(QString());
    EXPECT_EQ(stored().shortLabel, std::nullopt);
    ASSERT_TRUE(store->saveNow());
    QFile file(store->configPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("shortLabel"));
}

TEST_F(TargetEditorTest, IdentityTextsFollowTheStoredTarget) {
    const struct {
        QString name;
        std::optional<QString> customIcon;
        QString placeholder;
        QString panelMessage;
        bool useAppIcon;
    } cases[] = {
        {QStringLiteral("Work"), std::nullopt, QStringLiteral("Work"),
         QStringLiteral("Choose an icon for Work"), false},
        {QStringLiteral("  "), QStringLiteral("~/pic.png"), QStringLiteral("  "),
         QStringLiteral("Choose an icon for   "), true},
        {QString(), QStringLiteral(""), QStringLiteral("Short label"),
         QStringLiteral("Choose an icon for "), true},
    };
    const TargetEditor e = editor();
    for (const auto &test : cases) {
        changeStored([&](BrowserTarget &t) {
            t.name = test.name;
            t.customIconPath = test.customIcon;
        });
        EXPECT_EQ(e.shortLabelPlaceholder(), test.placeholder);
        EXPECT_EQ(e.iconPanelMessage(), test.panelMessage);
        EXPECT_EQ(e.showsUseAppIcon(), test.useAppIcon);
    }
}

TEST_F(TargetEditorTest, ImportReplacesTheOldIconUnlessAnotherTargetUsesIt) {
    TargetEditor e = editor();
    const QString image = writeImage(QStringLiteral("red.png"));
    ASSERT_EQ(e.importIcon(image), std::nullopt);
    const QString first = stored().customIconPath.value_or(QString());
    EXPECT_TRUE(first.startsWith(QStringLiteral("A-")));
    EXPECT_EQ(iconFiles(), QStringList{first});

    ASSERT_EQ(e.importIcon(image), std::nullopt);
    const QString second = stored().customIconPath.value_or(QString());
    EXPECT_NE(second, first);
    EXPECT_EQ(iconFiles(), QStringList{second});

    store->update([&](AppConfig &config) { config.targets[1].customIconPath = second; });
    ASSERT_EQ(e.importIcon(image), std::nullopt);
    EXPECT_EQ(iconFiles().size(), 2);
    EXPECT_TRUE(iconFiles().contains(second));
}

TEST_F(TargetEditorTest, FailedImportGivesTheAlertTextAndChangesNothing) {
    TargetEditor e = editor();
    ASSERT_EQ(e.importIcon(writeImage(QStringLiteral("red.png"))), std::nullopt);
    const AppConfig before = store->config();
    const QStringList filesBefore = iconFiles();

    const QString notAnImage = root.path() + QStringLiteral("/notes.png");
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    EXPECT_EQ(e.importIcon(notAnImage),
              QStringLiteral("That file isn't an image Vorlotap can read."));
    EXPECT_EQ(e.importIcon(root.path() + QStringLiteral("/absent.png")),
              QStringLiteral("That file isn't an image Vorlotap can read."));
    EXPECT_EQ(store->config(), before);
    EXPECT_EQ(iconFiles(), filesBefore);
}

TEST_F(TargetEditorTest, ImportForAVanishedTargetWritesNoFile) {
    TargetEditor gone(services(), QStringLiteral("missing"));
    EXPECT_EQ(gone.importIcon(writeImage(QStringLiteral("red.png"))), std::nullopt);
    EXPECT_TRUE(iconFiles().isEmpty());
}

TEST_F(TargetEditorTest, UseAppIconDeletesOnlyAnUnusedImportedFile) {
    ASSERT_TRUE(QDir().mkpath(iconsFolder()));
    const QString outside = writeImage(QStringLiteral("mine.png"));
    TargetEditor e = editor();
    ASSERT_EQ(e.importIcon(outside), std::nullopt);
    const QString imported = stored().customIconPath.value_or(QString());
    const QString inside = iconsFolder() + u'/' + imported;
    ASSERT_TRUE(QFile::link(outside, iconsFolder() + QStringLiteral("/link.png")));
    const QString kept[] = {outside, QStringLiteral(".."), QStringLiteral("."),
                            QStringLiteral("link.png"),
                            QStringLiteral("../") + QStringLiteral("x")};
    for (const QString &path : kept) {
        changeStored([&](BrowserTarget &t) { t.customIconPath = path; });
        e.useAppIcon();
        EXPECT_EQ(stored().customIconPath, std::nullopt) << path.toStdString();
    }
    EXPECT_TRUE(QFileInfo(outside).isFile());
    EXPECT_TRUE(QFileInfo(iconsFolder() + QStringLiteral("/link.png")).isSymLink());
    EXPECT_TRUE(QFileInfo(inside).isFile());

    changeStored([&](BrowserTarget &t) { t.customIconPath = imported; });
    e.useAppIcon();
    EXPECT_FALSE(QFileInfo::exists(inside));
}

TEST_F(TargetEditorTest, EveryOfferedFormatImports) {
    const QStringList filters = TargetEditor::iconFileFilters();
    ASSERT_EQ(filters.size(), 1);
    EXPECT_FALSE(filters.first().contains(QStringLiteral("*.pdf")));
    TargetEditor e = editor();
    int tried = 0;
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format);
        if (!filters.first().contains(pattern + QLatin1Char(' ')) &&
            !filters.first().contains(pattern + QLatin1Char(')')))
            continue;
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = root.path() + QStringLiteral("/icon.") + QString::fromLatin1(format);
        if (!image.save(path, format.constData()))
            continue;
        EXPECT_EQ(e.importIcon(path), std::nullopt) << format.constData();
        ++tried;
    }
    EXPECT_GE(tried, 3); // PNG, JPEG and BMP at least
}

TEST_F(TargetEditorTest, BrowserChoicesListInstalledBrowsersAndTheStoredOneFirst) {
    applications.install(chrome);
    applications.install(firefox);
    applications.install(QStringLiteral("org.example.Reader"),
                         {{}, {}, QStringLiteral("Reader"), {}, {}});
    using Choice = TargetEditor::BrowserChoice;
    const QList<Choice> installed = {{chrome, QStringLiteral("Google Chrome")},
                                     {firefox, QStringLiteral("Firefox")}};
    const struct {
        QString bundleID;
        QList<Choice> expected;
    } cases[] = {
        {chrome, installed},
        {QString(), installed},
        {QStringLiteral("com.google.chrome"),
         QList<Choice>{{QStringLiteral("com.google.chrome"), QStringLiteral("Google Chrome")}} +
             installed},
        {edge, QList<Choice>{{edge, QStringLiteral("Microsoft Edge")}} + installed},
        {QStringLiteral("org.example.Reader"),
         QList<Choice>{{QStringLiteral("org.example.Reader"), QStringLiteral("Reader")}} +
             installed},
        {QStringLiteral("x.y"),
         QList<Choice>{{QStringLiteral("x.y"), QStringLiteral("x.y (not installed)")}} + installed},
    };
    const TargetEditor e = editor();
    for (const auto &test : cases) {
        changeStored([&](BrowserTarget &t) { t.browserBundleID = test.bundleID; });
        EXPECT_EQ(e.browserChoices(), test.expected) << test.bundleID.toStdString();
    }
}

TEST_F(TargetEditorTest, WarningsAndSectionsFollowTheBrowser) {
    applications.install(chrome);
    applications.install(arc);
    using Section = TargetEditor::PrivateSection;
    const struct {
        QString bundleID;
        bool opensPrivately;
        bool notInstalled;
        Section privateSection;
        bool safariNote;
        bool profileSection;
    } cases[] = {
        {chrome, false, false, Section::toggle, false, true},
        {QString(), false, true, Section::nothing, false, false},
        {arc, true, false, Section::noLaunchPathWarning, false, false},
        {arc, false, false, Section::nothing, false, false},
        {safari, true, true, Section::toggle, true, false},
        {safari, false, true, Section::toggle, false, false},
        // A private target of a browser that is not installed says where its links go instead.
        {firefox, true, true, Section::toggle, true, false},
        {QStringLiteral("COM.MICROSOFT.EDGEMAC"), false, true, Section::toggle, false, true},
    };
    const TargetEditor e = editor();
    for (const auto &test : cases) {
        SCOPED_TRACE(test.bundleID.toStdString());
        changeStored([&](BrowserTarget &t) {
            t.browserBundleID = test.bundleID;
            t.opensPrivately = test.opensPrivately;
        });
        EXPECT_EQ(e.notInstalledWarning().has_value(), test.notInstalled);
        EXPECT_EQ(e.privateSection(), test.privateSection);
        EXPECT_EQ(e.showsPrivateNote(), test.safariNote);
        EXPECT_EQ(e.showsProfileSection(), test.profileSection);
    }
    changeStored([&](BrowserTarget &t) { t.browserBundleID = firefox; });
    EXPECT_EQ(e.notInstalledWarning(),
              QStringLiteral("This browser isn't installed. Links sent here open in Fallback "
                             "Browser instead."));
}

TEST_F(TargetEditorTest, ProfilesComeFromLocalStateAndFollowTheBrowser) {
    writeLocalState(QStringLiteral("google-chrome"),
                    {{QStringLiteral("Default"), QStringLiteral("Default")},
                     {QStringLiteral("Work"), QStringLiteral("Profile 1")}});
    writeLocalState(QStringLiteral("microsoft-edge"),
                    {{QStringLiteral("Home"), QStringLiteral("Default")}});
    TargetEditor e = editor();
    e.loadProfiles();
    ASSERT_EQ(e.profiles().size(), 2);
    QStringList labels;
    for (const ChromiumProfile &profile : e.profileChoices())
        labels.append(TargetEditor::profileLabel(profile));
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Default"), QStringLiteral("Work  (Profile 1)")}));

    e.chooseProfile(QStringLiteral("Gone"));
    EXPECT_EQ(e.profileChoices().last(),
              (ChromiumProfile{QStringLiteral("Gone"), QStringLiteral("Gone")}));
    EXPECT_EQ(e.missingProfileWarning(),
              QStringLiteral("Profile folder \u201cGone\u201d wasn't found. Links will open "
                             "without a profile."));
    e.chooseProfile(QStringLiteral("Profile 1"));
    EXPECT_EQ(e.profileChoices().size(), 2);
    EXPECT_EQ(e.missingProfileWarning(), std::nullopt);
    e.setProfileDirectoryText(QStringLiteral("  "));
    EXPECT_EQ(e.selectedProfile(), std::nullopt);
    EXPECT_EQ(e.missingProfileWarning(), std::nullopt);

    EXPECT_FALSE(e.reloadProfilesIfBrowserChanged());
    e.chooseBrowser(edge);
    EXPECT_TRUE(e.reloadProfilesIfBrowserChanged());
    EXPECT_EQ(e.profiles(),
              (QList<ChromiumProfile>{{QStringLiteral("Home"), QStringLiteral("Default")}}));
    e.chooseBrowser(firefox);
    EXPECT_TRUE(e.reloadProfilesIfBrowserChanged());
    EXPECT_TRUE(e.profiles().isEmpty());

    TargetEditor other(services(), QStringLiteral("B"));
    other.setTargetID(QStringLiteral("A"));
    EXPECT_TRUE(other.profiles().isEmpty());
    store->update([&](AppConfig &config) { config.targets[1].browserBundleID = chrome; });
    other.setTargetID(QStringLiteral("B"));
    EXPECT_EQ(other.profiles().size(), 2);
}

TEST_F(TargetEditorTest, AFlatpakInstallListsTheProfilesOfItsOwnFolder) {
    writeLocalState(QStringLiteral("google-chrome"),
                    {{QStringLiteral("Native"), QStringLiteral("Default")}});
    const QString sandbox = home() + QStringLiteral("/.var/app/com.google.Chrome/config");
    applications.install(chrome, {.configHome = sandbox});
    const QString flatpak = sandbox + QStringLiteral("/google-chrome");
    ASSERT_TRUE(QDir().mkpath(flatpak));
    QFile file(flatpak + QStringLiteral("/Local State"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"profile":{"info_cache":{"Profile 3":{"name":"Flat"}}}})");
    file.close();
    TargetEditor e = editor();
    e.loadProfiles();
    EXPECT_EQ(e.profiles(),
              (QList<ChromiumProfile>{{QStringLiteral("Flat"), QStringLiteral("Profile 3")}}));
}

TEST_F(TargetEditorTest, LaunchSummaryIsTheCommandTheLauncherRuns) {
    applications.install(firefox, {{},
                                   QStringLiteral("/usr/share/applications/firefox.desktop"),
                                   QStringLiteral("Firefox"),
                                   {},
                                   QStringLiteral("firefox %u")});
    applications.install(chrome,
                         {{}, {}, {}, {}, QStringLiteral("\"/opt/My Chrome/chrome\" --flag %U")});
    applications.install(
        edge, {{}, {}, {}, {}, QStringLiteral("flatpak run com.microsoft.Edge @@u %U @@")});
    applications.install(arc, {{}, {}, {}, {}, QStringLiteral("arc \"%U\"")});
    const QString viewer = QStringLiteral("org.example.Viewer");
    applications.install(viewer, {{}, {}, {}, {}, QStringLiteral("viewer %F")});
    const struct {
        const char *name;
        QString bundleID;
        std::optional<QString> folder;
        bool opensPrivately;
        QString expected;
        std::optional<QString> safariStandIn = std::nullopt;
    } cases[] = {
        {"plain", firefox, std::nullopt, false,
         QStringLiteral("Opens the link in /usr/share/applications/firefox.desktop")},
        {"private firefox", firefox, std::nullopt, true,
         QStringLiteral("firefox --private-window https://example.com/")},
        {"chrome profile private", chrome, QStringLiteral("Profile 1"), true,
         QStringLiteral("\"/opt/My Chrome/chrome\" --flag \"--profile-directory=Profile 1\" "
                        "--incognito https://example.com/")},
        {"flatpak", edge, QStringLiteral(" Default "), false,
         QStringLiteral("flatpak run com.microsoft.Edge --profile-directory=Default @@u "
                        "https://example.com/ @@")},
        {"no launch style", arc, std::nullopt, true, QStringLiteral("arc https://example.com/")},
        {"an entry that takes files only", viewer, std::nullopt, false,
         QStringLiteral("Not opened in this browser: its Exec line (viewer %F) takes no link, so "
                        "links go on to the fallback")},
        {"not found", QStringLiteral("com.brave.Browser"), QStringLiteral("Profile 2"), false,
         QStringLiteral("com.brave.Browser \"--profile-directory=Profile 2\" "
                        "https://example.com/")},
        {"safari without a private stand-in", safari, std::nullopt, true,
         QStringLiteral("Not opened: no browser here has a private window to stand in for Safari "
                        "Private")},
        {"safari with a profile, Firefox standing in", safari, QStringLiteral("Profile 1"), true,
         QStringLiteral("firefox --private-window https://example.com/"), firefox},
        {"brave not installed, without a private stand-in", QStringLiteral("com.brave.Browser"),
         std::nullopt, true,
         QStringLiteral("Not opened: no browser here has a private window to stand in for Brave "
                        "Browser Incognito")},
        {"brave not installed, Firefox standing in", QStringLiteral("com.brave.Browser"),
         QStringLiteral("Profile 2"), true,
         QStringLiteral("firefox --private-window https://example.com/"), firefox},
    };
    const TargetEditor e = editor();
    for (const auto &test : cases) {
        changeStored([&](BrowserTarget &t) {
            t.browserBundleID = test.bundleID;
            t.profileDirectory = test.folder;
            t.kind = test.folder ? TargetKind::chromeProfile : TargetKind::browser;
            t.opensPrivately = test.opensPrivately;
        });
        privateStandIn = test.safariStandIn;
        EXPECT_EQ(e.launchSummary(), test.expected) << test.name;
    }
}

TEST_F(TargetEditorTest, APrivateTargetOfAMissingBrowserSaysWhereItsLinksReallyGo) {
    changeStored([](BrowserTarget &t) {
        t.browserBundleID = QStringLiteral("com.brave.Browser");
        t.opensPrivately = true;
    });
    const TargetEditor e = editor();
    ASSERT_TRUE(e.showsPrivateNote());
    EXPECT_EQ(e.notInstalledWarning(), QStringLiteral("This browser isn't installed."));

    privateStandIn = firefox;
    EXPECT_EQ(e.privateNote(), QStringLiteral("Brave Browser isn't installed here. Links sent here "
                                              "open in a private window of Fallback Browser "
                                              "instead."));
    privateStandIn.reset();
    EXPECT_EQ(e.privateNote(),
              QStringLiteral("Brave Browser isn't installed here, and Fallback Browser has no "
                             "private window. Links sent here are not opened, so that they never "
                             "open in a normal window."));

    // Once installed, it opens its own private window, and nothing more is said.
    applications.install(QStringLiteral("com.brave.Browser"));
    EXPECT_FALSE(e.showsPrivateNote());
    EXPECT_EQ(e.notInstalledWarning(), std::nullopt);
    EXPECT_TRUE(e.launchSummary().endsWith(QStringLiteral("--incognito https://example.com/")))
        << e.launchSummary().toStdString();
}

TEST_F(TargetEditorTest, APrivateSafariTargetSaysWhereItsLinksReallyGo) {
    changeStored([](BrowserTarget &t) {
        t.browserBundleID = safari;
        t.opensPrivately = true;
    });
    const TargetEditor e = editor();
    ASSERT_TRUE(e.showsPrivateNote());

    privateStandIn = firefox;
    EXPECT_EQ(e.privateNote(), QStringLiteral("Safari isn't installed here. Links sent here open "
                                              "in a private window of Fallback Browser instead."));
    privateStandIn.reset();
    EXPECT_EQ(e.privateNote(),
              QStringLiteral("Safari isn't installed here, and Fallback Browser has no private "
                             "window. Links sent here are not opened, so that they never open in "
                             "a normal window."));

    applications.install(safari);
    EXPECT_TRUE(e.privateNote().startsWith(QStringLiteral("Safari Private uses AppleScript.")));
    EXPECT_EQ(e.launchSummary(),
              QStringLiteral("Safari Private via AppleScript (prefer existing private window, else "
                             "\u2318\u21e7N)"));
}

} // namespace
