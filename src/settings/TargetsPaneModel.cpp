#include "settings/TargetsPaneModel.h"

#include "model/ConfigStore.h"
#include "model/PrivateBrowsing.h"

#include <QHash>
#include <QUuid>
#include <algorithm>

namespace {

QString newIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<int> indexOf(const QList<BrowserTarget> &targets, const QString &id) {
    for (int i = 0; i < targets.size(); ++i)
        if (targets[i].id == id)
            return i;
    return std::nullopt;
}

QString privateWord(const QString &bundleID) {
    return PrivateBrowsing::word(PrivateBrowsing::launchStyle(bundleID));
}

} // namespace

TargetsPaneModel::TargetsPaneModel(ConfigStore &store, Lookups lookups)
    : store(store), lookups(std::move(lookups)) {}

const AppConfig &TargetsPaneModel::config() const {
    return store.config();
}

std::optional<int> TargetsPaneModel::position(const AppConfig &config,
                                              const BrowserTarget &target) {
    if (!target.isEnabled)
        return std::nullopt;
    const auto index = indexOf(config.enabledTargets(), target.id);
    return index ? std::optional<int>(*index + 1) : std::nullopt;
}

QList<std::optional<int>> TargetsPaneModel::positions(const AppConfig &config) {
    // A shown target takes the place of the first shown target with its identifier.
    QHash<QString, int> placeOfID;
    QList<std::optional<int>> result;
    result.reserve(config.targets.size());
    int shown = 0;
    for (const BrowserTarget &target : config.targets) {
        if (!target.isEnabled) {
            result.append(std::nullopt);
            continue;
        }
        ++shown;
        auto place = placeOfID.constFind(target.id);
        if (place == placeOfID.cend())
            place = placeOfID.insert(target.id, shown);
        result.append(*place);
    }
    return result;
}

TargetsPaneModel::Badge TargetsPaneModel::badge(std::optional<int> position) {
    if (!position)
        return {QStringLiteral("·"), QStringLiteral("Hidden from the corvel"), false};
    const QString tooltip = QStringLiteral("Position %1 on the corvel").arg(*position);
    if (*position > 10)
        return {QStringLiteral("·"), tooltip, true};
    // The digits of the picker's number keys: 1 to 9, then 0 for the tenth.
    return {QString::number(*position % 10), tooltip, true};
}

QString TargetsPaneModel::displayName(const BrowserTarget &target) {
    return target.name.isEmpty() ? QStringLiteral("Untitled") : target.name;
}

QString TargetsPaneModel::detailText(const BrowserTarget &target) const {
    QStringList parts;
    if (const auto known = KnownBrowser::fromBundleID(target.browserBundleID))
        parts.append(known->displayName());
    else if (const auto name = lookups.applicationName(target.browserBundleID))
        parts.append(QString(*name).remove(QStringLiteral(".app")));
    else
        parts.append(QStringLiteral("Not installed: ") + target.browserBundleID);
    if (const auto profile = target.normalizedProfileDirectory())
        parts.append(*profile);
    if (target.opensPrivately)
        parts.append(privateWord(target.browserBundleID));
    return parts.join(QStringLiteral(" · "));
}

std::optional<int> TargetsPaneModel::selectedIndex() const {
    return selection ? indexOf(config().targets, *selection) : std::nullopt;
}

TargetsPaneModel::ToolbarState TargetsPaneModel::toolbar() const {
    const auto index = selectedIndex();
    const qsizetype count = config().targets.size();
    return {selection.has_value(), index && *index > 0, index && *index < count - 1};
}

TargetsPaneModel::RowMenu TargetsPaneModel::rowMenu(int row) const {
    const QList<BrowserTarget> &targets = config().targets;
    const bool shown = row >= 0 && row < targets.size() && targets[row].isEnabled;
    return {shown ? QStringLiteral("Hide from Corvel") : QStringLiteral("Show on Corvel"), row > 0,
            row < targets.size() - 1};
}

QList<KnownBrowser> TargetsPaneModel::privateCapableBrowsers() const {
    QList<KnownBrowser> capable;
    for (const KnownBrowser &browser : browsers)
        if (PrivateBrowsing::launchStyle(browser.bundleID()))
            capable.append(browser);
    return capable;
}

QList<TargetsPaneModel::AddMenuSection> TargetsPaneModel::addMenuSections() const {
    using Kind = AddMenuEntry::Kind;
    QList<AddMenuSection> sections;
    if (!candidates.isEmpty()) {
        AddMenuSection detected{QStringLiteral("Detected, not on the corvel yet"), {}};
        for (const BrowserTarget &candidate : candidates)
            detected.entries.append({Kind::candidate, candidate.name, candidate.identityKey()});
        sections.append(detected);
    }
    AddMenuSection browserSection{QStringLiteral("Browser"), {}};
    for (const KnownBrowser &browser : browsers)
        browserSection.entries.append(
            {Kind::knownBrowser, browser.displayName(), browser.bundleID()});
    browserSection.entries.append({Kind::otherApp, QStringLiteral("Other App…"), QString()});
    sections.append(browserSection);
    AddMenuSection privateSection{QStringLiteral("Private / Incognito"), {}};
    for (const KnownBrowser &browser : browsers)
        if (PrivateBrowsing::launchStyle(browser.bundleID()))
            privateSection.entries.append(
                {Kind::privateBrowser,
                 browser.displayName() + u' ' + privateWord(browser.bundleID()),
                 browser.bundleID()});
    if (!privateSection.entries.isEmpty())
        sections.append(privateSection);
    return sections;
}

QString TargetsPaneModel::shownCountText() const {
    return QStringLiteral("%1 shown").arg(config().enabledTargets().size());
}

QStringList TargetsPaneModel::identityKeys(const QList<BrowserTarget> &targets) {
    QStringList keys;
    for (const BrowserTarget &target : targets)
        keys.append(target.identityKey());
    return keys;
}

BrowserTarget TargetsPaneModel::knownBrowserTarget(KnownBrowser browser) {
    BrowserTarget target;
    target.id = newIdentifier();
    target.name = browser.displayName();
    target.browserBundleID = browser.bundleID();
    target.shortLabel = browser.shortName();
    return target;
}

BrowserTarget TargetsPaneModel::privateTarget(KnownBrowser browser) {
    const QString word = privateWord(browser.bundleID());
    BrowserTarget target;
    target.id = newIdentifier();
    target.name = browser.displayName() + u' ' + word;
    target.browserBundleID = browser.bundleID();
    target.shortLabel = word;
    target.opensPrivately = true;
    return target;
}

BrowserTarget TargetsPaneModel::otherAppTarget(const ChosenApplication &application) {
    BrowserTarget target;
    target.id = newIdentifier();
    target.name = application.displayName;
    target.browserBundleID = application.bundleID;
    return target;
}

void TargetsPaneModel::moveTargets(QList<BrowserTarget> &targets, QList<int> fromOffsets,
                                   int toOffset) {
    std::sort(fromOffsets.begin(), fromOffsets.end());
    fromOffsets.erase(std::unique(fromOffsets.begin(), fromOffsets.end()), fromOffsets.end());
    QList<BrowserTarget> before, moved, after;
    for (int i = 0; i < targets.size(); ++i) {
        if (std::binary_search(fromOffsets.begin(), fromOffsets.end(), i))
            moved.append(targets[i]);
        else if (i < toOffset)
            before.append(targets[i]);
        else
            after.append(targets[i]);
    }
    targets = before + moved + after;
}

std::optional<QString> TargetsPaneModel::selectionAfterRemoval(const QList<BrowserTarget> &before,
                                                               const QString &id) {
    const auto index = indexOf(before, id);
    if (!index)
        return std::nullopt;
    QList<BrowserTarget> remaining = before;
    remaining.removeIf([&](const BrowserTarget &target) { return target.id == id; });
    if (remaining.isEmpty())
        return std::nullopt;
    return remaining[std::min<qsizetype>(*index, remaining.size() - 1)].id;
}

void TargetsPaneModel::handleAppear() {
    if (!selection && !config().targets.isEmpty())
        selection = config().targets.first().id;
    refreshCandidates();
}

void TargetsPaneModel::refreshCandidates() {
    candidates = lookups.newCandidates(config().targets);
    browsers = lookups.installedBrowsers();
}

void TargetsPaneModel::detectBrowsers() {
    const int added = store.addNewlyInstalledBrowsers();
    message = added > 0 ? QStringLiteral("Added %1 at the end").arg(added)
                        : QStringLiteral("Nothing new found");
}

void TargetsPaneModel::detectFromEmptyState() {
    const int added = store.addNewlyInstalledBrowsers();
    message = added > 0 ? std::nullopt : std::optional(QStringLiteral("No browsers found"));
    selection =
        config().targets.isEmpty() ? std::nullopt : std::optional(config().targets.first().id);
}

void TargetsPaneModel::toggleShown(const QString &id) {
    store.update([&](AppConfig &config) {
        if (const auto index = indexOf(config.targets, id))
            config.targets[*index].isEnabled = !config.targets[*index].isEnabled;
    });
}

void TargetsPaneModel::setShown(const QString &id, bool shown) {
    store.update([&](AppConfig &config) {
        if (const auto index = indexOf(config.targets, id))
            config.targets[*index].isEnabled = shown;
    });
}

void TargetsPaneModel::moveTarget(const QString &id, int step) {
    store.update([&](AppConfig &config) { config.moveTarget(id, step); });
}

void TargetsPaneModel::moveSelectedTarget(int step) {
    if (selection)
        moveTarget(*selection, step);
}

void TargetsPaneModel::moveTargets(const QList<int> &fromOffsets, int toOffset) {
    store.update([&](AppConfig &config) { moveTargets(config.targets, fromOffsets, toOffset); });
}

void TargetsPaneModel::removeTarget(const QString &id) {
    const QList<BrowserTarget> before = config().targets;
    store.removeTarget(id);
    selection = selectionAfterRemoval(before, id);
}

void TargetsPaneModel::removeSelectedTarget() {
    if (selection)
        removeTarget(*selection);
}

// Taken by value: the update below lets the pane refresh its candidates, which may be where
// the target came from.
void TargetsPaneModel::addTarget(BrowserTarget target) {
    selection = target.id;
    store.update([&](AppConfig &config) { config.targets.append(target); });
}

void TargetsPaneModel::addFromMenu(
    const AddMenuEntry &entry,
    const std::function<std::optional<ChosenApplication>()> &chooseApplication) {
    using Kind = AddMenuEntry::Kind;
    // The lists may have changed since the menu opened (a reload, a detection): an entry whose
    // candidate or browser is gone adds nothing.
    const auto candidate =
        std::find_if(candidates.begin(), candidates.end(),
                     [&](const BrowserTarget &c) { return c.identityKey() == entry.key; });
    const auto browser = std::find_if(browsers.begin(), browsers.end(), [&](const KnownBrowser &b) {
        return b.bundleID() == entry.key;
    });
    switch (entry.kind) {
    case Kind::candidate:
        if (candidate != candidates.end())
            addTarget(*candidate);
        break;
    case Kind::knownBrowser:
        if (browser != browsers.end())
            addTarget(knownBrowserTarget(*browser));
        break;
    case Kind::privateBrowser:
        if (browser != browsers.end())
            addTarget(privateTarget(*browser));
        break;
    case Kind::otherApp:
        if (const auto chosen = chooseApplication())
            addTarget(otherAppTarget(*chosen));
        break;
    }
}
