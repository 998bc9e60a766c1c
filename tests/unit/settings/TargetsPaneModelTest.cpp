#include "settings/TargetsPaneModel.h"
#include "SettingsFixture.h"

#include <QSignalSpy>

namespace {

const QString chrome = QStringLiteral("com.google.Chrome");
const QString firefox = QStringLiteral("org.mozilla.firefox");
const QString edge = QStringLiteral("com.microsoft.edgemac");

QStringList idsOf(const QList<BrowserTarget> &targets) {
    QStringList ids;
    for (const BrowserTarget &target : targets)
        ids.append(target.id);
    return ids;
}

QList<BrowserTarget> targetsNamed(const QStringList &ids) {
    QList<BrowserTarget> targets;
    for (const QString &id : ids)
        targets.append(settingsTarget(id, firefox));
    return targets;
}

class TargetsPaneModelTest : public SettingsFixture {
protected:
    TargetsPaneModel &paneWith(const QList<BrowserTarget> &targets) {
        AppConfig config;
        config.targets = targets;
        makeStore(config);
        pane = std::make_unique<TargetsPaneModel>(
            *store,
            TargetsPaneModel::Lookups{[this] { return installedBrowsers; },
                                      [this](const QList<BrowserTarget> &existing) {
                                          return store ? candidatesFor(existing)
                                                       : QList<BrowserTarget>();
                                      },
                                      [this](const QString &bundleID) -> std::optional<QString> {
                                          if (const auto app = applications.application(bundleID))
                                              return app->displayName;
                                          return std::nullopt;
                                      }});
        return *pane;
    }
    QList<BrowserTarget> candidatesFor(const QList<BrowserTarget> &existing) const {
        QList<BrowserTarget> result;
        for (const BrowserTarget &target : installed)
            if (std::none_of(existing.begin(), existing.end(), [&](const BrowserTarget &t) {
                    return t.identityKey() == target.identityKey();
                }))
                result.append(target);
        return result;
    }

    QList<KnownBrowser> installedBrowsers;
    std::unique_ptr<TargetsPaneModel> pane;
};

TEST_F(TargetsPaneModelTest, BadgesFollowTheShownTargetsOnly) {
    // Twelve shown targets with a hidden one after the third.
    QList<BrowserTarget> targets;
    for (int i = 1; i <= 13; ++i)
        targets.append(settingsTarget(QString::number(i), firefox, i != 4));
    AppConfig config;
    config.targets = targets;

    const QList<std::pair<QString, TargetsPaneModel::Badge>> expected = {
        {"1", {"1", "Position 1 on the corvel", true}},
        {"3", {"3", "Position 3 on the corvel", true}},
        {"4", {"·", "Hidden from the corvel", false}},
        {"5", {"4", "Position 4 on the corvel", true}},
        {"10", {"9", "Position 9 on the corvel", true}},
        {"11", {"0", "Position 10 on the corvel", true}},
        {"12", {"·", "Position 11 on the corvel", true}},
        {"13", {"·", "Position 12 on the corvel", true}},
    };
    for (const auto &[id, badge] : expected)
        EXPECT_EQ(TargetsPaneModel::badge(TargetsPaneModel::position(config, *config.target(id))),
                  badge)
            << id.toStdString();
}

TEST_F(TargetsPaneModelTest, PositionsOfTheWholeListAreThoseOfEachTarget) {
    // Hidden targets in between, and an identifier twice: the copy takes the first one's place.
    AppConfig config;
    for (const auto &[id, shown] : QList<std::pair<QString, bool>>{
             {"A", true}, {"B", false}, {"C", true}, {"A", true}, {"D", false}, {"E", true}})
        config.targets.append(settingsTarget(id, firefox, shown));

    const QList<std::optional<int>> expected = {1, std::nullopt, 2, 1, std::nullopt, 4};
    EXPECT_EQ(TargetsPaneModel::positions(config), expected);
    for (int row = 0; row < config.targets.size(); ++row)
        EXPECT_EQ(TargetsPaneModel::position(config, config.targets[row]), expected[row]) << row;
}

TEST_F(TargetsPaneModelTest, DetailTextsNameTheBrowserProfileAndPrivateWord) {
    paneWith({});
    applications.install(QStringLiteral("org.gnome.Epiphany"),
                         {.displayName = QStringLiteral("Web.app Browser.app")});
    BrowserTarget profile = settingsTarget("P", chrome);
    profile.kind = TargetKind::chromeProfile;
    profile.profileDirectory = QStringLiteral("  Profile 1 ");
    BrowserTarget privateEdge = settingsTarget("E", edge);
    privateEdge.opensPrivately = true;
    BrowserTarget privateChromeProfile = profile;
    privateChromeProfile.opensPrivately = true;
    // A plain browser target opens no profile, whatever folder it keeps: none is shown.
    BrowserTarget browserWithFolder = profile;
    browserWithFolder.kind = TargetKind::browser;

    const QList<std::pair<BrowserTarget, QString>> cases = {
        {settingsTarget("F", QStringLiteral("ORG.MOZILLA.FIREFOX")), "Firefox"},
        {profile, "Google Chrome · Profile 1"},
        {privateEdge, "Microsoft Edge · InPrivate"},
        {privateChromeProfile, "Google Chrome · Profile 1 · Incognito"},
        {browserWithFolder, "Google Chrome"},
        {settingsTarget("W", QStringLiteral("org.gnome.Epiphany")), "Web Browser"},
        {settingsTarget("M", QStringLiteral("org.example.Gone")),
         "Not installed: org.example.Gone"},
        {settingsTarget("N", QString()), "Not installed: "},
    };
    for (const auto &[target, detail] : cases)
        EXPECT_EQ(pane->detailText(target), detail) << target.id.toStdString();
}

TEST_F(TargetsPaneModelTest, NamesAreShownAsStoredExceptEmpty) {
    BrowserTarget target = settingsTarget("A", firefox);
    target.name = QString();
    EXPECT_EQ(TargetsPaneModel::displayName(target), QStringLiteral("Untitled"));
    target.name = QStringLiteral("   ");
    EXPECT_EQ(TargetsPaneModel::displayName(target), QStringLiteral("   "));
}

TEST_F(TargetsPaneModelTest, DragMovesKeepTheDraggedOrderAndDropOnItselfStays) {
    struct Case {
        QList<int> from;
        int to;
        QStringList order;
    };
    const QList<Case> cases = {
        {{0}, 3, {"B", "C", "A", "D"}},    // before D
        {{0}, 4, {"B", "C", "D", "A"}},    // to the end
        {{3}, 0, {"D", "A", "B", "C"}},    // to the top
        {{1}, 1, {"A", "B", "C", "D"}},    // onto its own row
        {{1}, 2, {"A", "B", "C", "D"}},    // just below itself
        {{2, 0}, 4, {"B", "D", "A", "C"}}, // two rows keep their order
        {{1, 2}, 2, {"A", "B", "C", "D"}}, // onto one of the dragged rows
    };
    for (const Case &test : cases) {
        QList<BrowserTarget> targets = targetsNamed({"A", "B", "C", "D"});
        TargetsPaneModel::moveTargets(targets, test.from, test.to);
        EXPECT_EQ(idsOf(targets), test.order) << "to " << test.to;
    }
}

TEST_F(TargetsPaneModelTest, MoveStepsSwapNeighboursAndStopAtTheEnds) {
    TargetsPaneModel &model = paneWith(targetsNamed({"A", "B", "C"}));
    model.moveTarget("A", -1);
    model.moveTarget("C", +1);
    model.moveTarget("missing", +1);
    EXPECT_FALSE(store->hasPendingSave()) << "nothing changed, nothing is saved";
    model.setSelectedTargetID(QStringLiteral("A"));
    model.moveSelectedTarget(+1);
    EXPECT_EQ(idsOf(store->config().targets), QStringList({"B", "A", "C"}));
    model.moveTarget("C", -1);
    EXPECT_EQ(idsOf(store->config().targets), QStringList({"B", "C", "A"}));
}

TEST_F(TargetsPaneModelTest, ToolbarAndRowMenusFollowTheSelection) {
    using Toolbar = TargetsPaneModel::ToolbarState;
    TargetsPaneModel &model = paneWith(targetsNamed({"A", "B", "C"}));
    const QList<std::pair<std::optional<QString>, Toolbar>> cases = {
        {std::nullopt, {false, false, false}},          {QStringLiteral("A"), {true, false, true}},
        {QStringLiteral("B"), {true, true, true}},      {QStringLiteral("C"), {true, true, false}},
        {QStringLiteral("gone"), {true, false, false}},
    };
    for (const auto &[selection, toolbar] : cases) {
        model.setSelectedTargetID(selection);
        EXPECT_EQ(model.toolbar(), toolbar) << selection.value_or("none").toStdString();
    }
    EXPECT_EQ(model.rowMenu(0), (TargetsPaneModel::RowMenu{"Hide from Corvel", false, true}));
    EXPECT_EQ(model.rowMenu(2), (TargetsPaneModel::RowMenu{"Hide from Corvel", true, false}));
    model.toggleShown(QStringLiteral("B"));
    EXPECT_EQ(model.rowMenu(1), (TargetsPaneModel::RowMenu{"Show on Corvel", true, true}));
    EXPECT_FALSE(store->config().targets[1].isEnabled);
}

TEST_F(TargetsPaneModelTest, RemovalSelectsTheRowThatMovesUpOrTheNewLast) {
    struct Case {
        QStringList before;
        QString removed;
        std::optional<QString> selected;
    };
    const QList<Case> cases = {
        {{"A", "B", "C"}, "B", QStringLiteral("C")}, {{"A", "B", "C"}, "C", QStringLiteral("B")},
        {{"A", "B", "C"}, "A", QStringLiteral("B")}, {{"A"}, "A", std::nullopt},
        {{"A", "B"}, "gone", std::nullopt},
    };
    for (const Case &test : cases)
        EXPECT_EQ(TargetsPaneModel::selectionAfterRemoval(targetsNamed(test.before), test.removed),
                  test.selected)
            << test.removed.toStdString();
}

TEST_F(TargetsPaneModelTest, RemovingTheSelectedTargetTakesItsRulesAndFallbackAlong) {
    AppConfig config;
    config.targets = targetsNamed({"A", "B"});
    config.fallbackTargetID = QStringLiteral("A");
    RoutingRule rule;
    rule.id = QStringLiteral("R");
    rule.pattern = QStringLiteral("example.org");
    rule.targetID = QStringLiteral("A");
    config.rules = {rule};
    paneWith({});
    store->update([&](AppConfig &live) { live = config; });
    pane->setSelectedTargetID(QStringLiteral("A"));

    pane->removeSelectedTarget();

    EXPECT_EQ(idsOf(store->config().targets), QStringList({"B"}));
    EXPECT_TRUE(store->config().rules.isEmpty());
    EXPECT_FALSE(store->config().fallbackTargetID);
    EXPECT_EQ(pane->selectedTargetID(), QStringLiteral("B"));
}

TEST_F(TargetsPaneModelTest, TheAddMenuOffersCandidatesBrowsersAndPrivateVariants) {
    using Kind = TargetsPaneModel::AddMenuEntry::Kind;
    installed = {settingsTarget("DETECTED", QStringLiteral("com.brave.Browser"))};
    installed[0].name = QStringLiteral("Brave Browser");
    installedBrowsers = {KnownBrowser::safari, KnownBrowser::arc, KnownBrowser::firefox};
    TargetsPaneModel &model = paneWith({});
    model.handleAppear();

    const QList<TargetsPaneModel::AddMenuSection> expected = {
        {"Detected, not on the corvel yet",
         {{Kind::candidate, "Brave Browser", installed[0].identityKey()}}},
        {"Browser",
         {{Kind::knownBrowser, "Safari", KnownBrowser(KnownBrowser::safari).bundleID()},
          {Kind::knownBrowser, "Arc", KnownBrowser(KnownBrowser::arc).bundleID()},
          {Kind::knownBrowser, "Firefox", KnownBrowser(KnownBrowser::firefox).bundleID()},
          {Kind::otherApp, "Other App…", ""}}},
        {"Private / Incognito",
         {{Kind::privateBrowser, "Safari Private", KnownBrowser(KnownBrowser::safari).bundleID()},
          {Kind::privateBrowser, "Firefox Private",
           KnownBrowser(KnownBrowser::firefox).bundleID()}}},
    };
    EXPECT_EQ(model.addMenuSections(), expected);

    // Without any browser only "Other App…" is left; Arc alone has no private variant.
    installed.clear();
    installedBrowsers = {KnownBrowser::arc};
    model.refreshCandidates();
    EXPECT_EQ(model.addMenuSections(),
              (QList<TargetsPaneModel::AddMenuSection>{
                  {"Browser",
                   {{Kind::knownBrowser, "Arc", KnownBrowser(KnownBrowser::arc).bundleID()},
                    {Kind::otherApp, "Other App…", ""}}}}));
    installedBrowsers = {};
    model.refreshCandidates();
    EXPECT_EQ(model.addMenuSections(), (QList<TargetsPaneModel::AddMenuSection>{
                                           {"Browser", {{Kind::otherApp, "Other App…", ""}}}}));
}

TEST_F(TargetsPaneModelTest, AddingFromTheMenuAppendsSelectsAndLeavesTheFallbackAlone) {
    using Kind = TargetsPaneModel::AddMenuEntry::Kind;
    installedBrowsers = {KnownBrowser::safari, KnownBrowser::firefox};
    TargetsPaneModel &model = paneWith(targetsNamed({"A"}));
    model.handleAppear();
    const auto noChooser = []() -> std::optional<ChosenApplication> {
        ADD_FAILURE() << "the chooser is only for Other App…";
        return std::nullopt;
    };

    const QString safari = KnownBrowser(KnownBrowser::safari).bundleID();
    model.addFromMenu({Kind::knownBrowser, "Safari", safari}, noChooser);
    model.addFromMenu({Kind::knownBrowser, "Safari", safari}, noChooser);
    model.addFromMenu({Kind::privateBrowser, "Firefox Private", firefox}, noChooser);
    const QList<BrowserTarget> targets = store->config().targets;
    ASSERT_EQ(targets.size(), 4);
    EXPECT_NE(targets[1].id, targets[2].id);
    EXPECT_EQ(targets[1].id.size(), 36);
    EXPECT_EQ(targets[1].id, targets[1].id.toUpper());
    EXPECT_EQ(targets[2].name, QStringLiteral("Safari"));
    EXPECT_EQ(targets[2].shortLabel, QStringLiteral("Safari"));
    EXPECT_EQ(targets[3].name, QStringLiteral("Firefox Private"));
    EXPECT_EQ(targets[3].shortLabel, QStringLiteral("Private"));
    EXPECT_TRUE(targets[3].opensPrivately);
    EXPECT_EQ(model.selectedTargetID(), targets[3].id);
    EXPECT_FALSE(store->config().fallbackTargetID);

    // "Other App…": a cancelled chooser adds nothing, a chosen application is added by its id.
    model.addFromMenu({Kind::otherApp, "Other App…", ""}, [] { return std::nullopt; });
    EXPECT_EQ(store->config().targets.size(), 4);
    model.addFromMenu({Kind::otherApp, "Other App…", ""}, [] {
        return std::optional(ChosenApplication{"org.gnome.Epiphany", "Web"});
    });
    const BrowserTarget other = store->config().targets.last();
    EXPECT_EQ(other.browserBundleID, QStringLiteral("org.gnome.Epiphany"));
    EXPECT_EQ(other.name, QStringLiteral("Web"));
    EXPECT_FALSE(other.shortLabel);
    EXPECT_FALSE(other.opensPrivately);
}

TEST_F(TargetsPaneModelTest, AMenuEntryAddsWhatItNamesEvenAfterTheListsChanged) {
    installed = {settingsTarget("CH", chrome), settingsTarget("FF", firefox),
                 settingsTarget("ED", edge)};
    installed[2].name = QStringLiteral("Edge");
    installedBrowsers = {KnownBrowser::safari, KnownBrowser::firefox};
    TargetsPaneModel &model = paneWith({installed[0], installed[1]});
    model.handleAppear();
    const auto entryNamed = [](const QList<TargetsPaneModel::AddMenuSection> &sections,
                               const QString &title) {
        for (const auto &section : sections)
            for (const auto &entry : section.entries)
                if (entry.title == title)
                    return entry;
        ADD_FAILURE() << "no entry " << title.toStdString();
        return TargetsPaneModel::AddMenuEntry{};
    };
    const auto menu = model.addMenuSections(); // the menu as it opened
    const auto noChooser = []() -> std::optional<ChosenApplication> { return std::nullopt; };

    // While the menu is open a reload takes Chrome off the corvel, which makes it a candidate too,
    // and only Firefox is installed any more.
    store->update([](AppConfig &config) { config.targets.removeFirst(); });
    installedBrowsers = {KnownBrowser::firefox};
    model.refreshCandidates();

    model.addFromMenu(entryNamed(menu, "Edge"), noChooser);
    EXPECT_EQ(store->config().targets.last().identityKey(), installed[2].identityKey());
    model.addFromMenu(entryNamed(menu, "Firefox"), noChooser);
    EXPECT_EQ(store->config().targets.last().browserBundleID, firefox);
    model.refreshCandidates(); // as the pane does whenever the targets change
    const qsizetype count = store->config().targets.size();
    model.addFromMenu(entryNamed(menu, "Safari"), noChooser);
    model.addFromMenu(entryNamed(menu, "Edge"), noChooser);
    EXPECT_EQ(store->config().targets.size(), count) << "what is gone, or added, adds nothing";
}

TEST_F(TargetsPaneModelTest, DetectionReportsWhatItAdded) {
    TargetsPaneModel &model = paneWith(targetsNamed({"A"}));
    model.setSelectedTargetID(QStringLiteral("A"));
    model.detectBrowsers();
    EXPECT_EQ(model.detectMessage(), QStringLiteral("Nothing new found"));

    installed = {settingsTarget("N1", chrome), settingsTarget("N2", edge)};
    model.detectBrowsers();
    EXPECT_EQ(model.detectMessage(), QStringLiteral("Added 2 at the end"));
    EXPECT_EQ(idsOf(store->config().targets), QStringList({"A", "N1", "N2"}));
    EXPECT_EQ(model.selectedTargetID(), QStringLiteral("A"));
}

TEST_F(TargetsPaneModelTest, DetectionFromTheEmptyStateSelectsTheFirstFound) {
    TargetsPaneModel &model = paneWith({});
    model.detectFromEmptyState();
    EXPECT_EQ(model.detectMessage(), QStringLiteral("No browsers found"));
    EXPECT_FALSE(model.selectedTargetID());

    installed = {settingsTarget("N1", chrome)};
    model.detectFromEmptyState();
    EXPECT_FALSE(model.detectMessage());
    EXPECT_EQ(model.selectedTargetID(), QStringLiteral("N1"));
}

TEST_F(TargetsPaneModelTest, AppearingSelectsTheFirstTargetOnlyWithoutASelection) {
    TargetsPaneModel &model = paneWith(targetsNamed({"A", "B"}));
    model.handleAppear();
    EXPECT_EQ(model.selectedTargetID(), QStringLiteral("A"));
    model.setSelectedTargetID(QStringLiteral("B"));
    model.handleAppear();
    EXPECT_EQ(model.selectedTargetID(), QStringLiteral("B"));
    EXPECT_EQ(model.shownCountText(), QStringLiteral("2 shown"));
}

} // namespace
