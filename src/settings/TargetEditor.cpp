#include "settings/TargetEditor.h"

#include "links/BrowserLauncher.h"
#include "model/BrowserCatalog.h"
#include "model/ConfigStore.h"
#include "model/KnownBrowser.h"
#include "model/PrivateBrowsing.h"
#include "platform/ApplicationDirectory.h"
#include "platform/DesktopExec.h"

#include <QImageReader>
#include <algorithm>

namespace {

bool isProfileCapable(const QString &bundleID) {
    const std::optional<KnownBrowser> browser = KnownBrowser::fromBundleID(bundleID);
    return browser && browser->chromiumDataFolder().has_value();
}

// A command line as a reader sees it: arguments holding a space are shown in double quotes.
QString displayedCommand(const QStringList &arguments) {
    QStringList shown;
    for (const QString &argument : arguments)
        shown.append(argument.contains(QLatin1Char(' '))
                         ? QLatin1Char('"') + argument + QLatin1Char('"')
                         : argument);
    return shown.join(QLatin1Char(' '));
}

} // namespace

const QString TargetEditor::sampleLink = QStringLiteral("https://example.com/");

TargetEditor::TargetEditor(Services services, QString targetID)
    : services_(std::move(services)), targetID_(std::move(targetID)) {}

void TargetEditor::setTargetID(const QString &targetID) {
    targetID_ = targetID;
    loadProfiles();
}

BrowserTarget TargetEditor::target() const {
    if (std::optional<BrowserTarget> found = services_.store.config().target(targetID_))
        return *found;
    BrowserTarget placeholder;
    placeholder.id = targetID_;
    return placeholder;
}

bool TargetEditor::targetExists() const {
    return services_.store.config().target(targetID_).has_value();
}

void TargetEditor::updateTarget(const std::function<void(BrowserTarget &)> &change) {
    services_.store.update([&](AppConfig &config) {
        const auto found = std::find_if(config.targets.begin(), config.targets.end(),
                                        [&](const BrowserTarget &t) { return t.id == targetID_; });
        if (found != config.targets.end())
            change(*found);
    });
}

void TargetEditor::setName(const QString &name) {
    updateTarget([&](BrowserTarget &target) { target.name = name; });
}

void TargetEditor::setShortLabel(const QString &text) {
    updateTarget([&](BrowserTarget &target) {
        target.shortLabel = text.isEmpty() ? std::nullopt : std::optional(text);
    });
}

void TargetEditor::setShownOnCorvel(bool shown) {
    updateTarget([&](BrowserTarget &target) { target.isEnabled = shown; });
}

QString TargetEditor::shortLabelText() const {
    return target().shortLabel.value_or(QString());
}

QString TargetEditor::shortLabelPlaceholder() const {
    const QString name = target().name;
    return name.isEmpty() ? QStringLiteral("Short label") : name;
}

bool TargetEditor::showsUseAppIcon() const {
    return target().customIconPath.has_value();
}

QString TargetEditor::iconPanelMessage() const {
    return QStringLiteral("Choose an icon for ") + target().name;
}

QStringList TargetEditor::iconFileFilters() {
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return {QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

std::optional<QString> TargetEditor::importIcon(const QString &filePath) {
    // An icon for a target that is gone would be a file no one ever deletes.
    if (!targetExists())
        return std::nullopt;
    const ImportedIcon imported = services_.store.importIcon(filePath, targetID_);
    if (!imported)
        return imported.errorDescription;
    const std::optional<QString> previous = target().customIconPath;
    updateTarget([&](BrowserTarget &target) { target.customIconPath = imported.fileName; });
    if (previous && *previous != *imported.fileName)
        services_.store.deleteIconIfUnused(*previous);
    return std::nullopt;
}

void TargetEditor::useAppIcon() {
    const std::optional<QString> previous = target().customIconPath;
    updateTarget([](BrowserTarget &target) { target.customIconPath.reset(); });
    if (previous)
        services_.store.deleteIconIfUnused(*previous);
}

void TargetEditor::chooseBrowser(const QString &bundleID) {
    updateTarget(
        [&](BrowserTarget &target) { target.applyBrowser(bundleID, services_.applications); });
}

void TargetEditor::setOpensPrivately(bool opensPrivately) {
    updateTarget([&](BrowserTarget &target) { target.applyPrivateMode(opensPrivately); });
}

void TargetEditor::chooseProfile(const std::optional<QString> &directory) {
    updateTarget([&](BrowserTarget &target) { target.applyProfileDirectory(directory); });
}

void TargetEditor::setBundleIDText(const QString &text) {
    updateTarget([&](BrowserTarget &target) { target.browserBundleID = text; });
}

void TargetEditor::setProfileDirectoryText(const QString &text) {
    chooseProfile(text.isEmpty() ? std::nullopt : std::optional(text));
}

QList<TargetEditor::BrowserChoice> TargetEditor::browserChoices() const {
    QList<BrowserChoice> choices;
    for (const KnownBrowser browser : KnownBrowser::installed(services_.catalog))
        choices.append({browser.bundleID(), browser.displayName()});
    const QString bundleID = target().browserBundleID;
    const bool listed = std::any_of(choices.begin(), choices.end(),
                                    [&](const BrowserChoice &c) { return c.bundleID == bundleID; });
    if (bundleID.isEmpty() || listed)
        return choices;
    const QString name = BrowserTarget::defaultName(bundleID, services_.applications)
                             .value_or(bundleID + QStringLiteral(" (not installed)"));
    choices.prepend({bundleID, name});
    return choices;
}

std::optional<QString> TargetEditor::notInstalledWarning() const {
    const BrowserTarget current = target();
    if (services_.catalog.isInstalled(current.browserBundleID))
        return std::nullopt;
    // The private note says where a private target's links go instead.
    if (opensInStandIn(current))
        return QStringLiteral("This browser isn't installed.");
    return QStringLiteral("This browser isn't installed. Links sent here open in %1 instead.")
        .arg(safeFallbackName());
}

TargetEditor::PrivateSection TargetEditor::privateSection() const {
    const BrowserTarget current = target();
    if (PrivateBrowsing::launchStyle(current.browserBundleID) || opensInStandIn(current))
        return PrivateSection::toggle;
    return current.opensPrivately ? PrivateSection::noLaunchPathWarning : PrivateSection::nothing;
}

bool TargetEditor::showsPrivateNote() const {
    const BrowserTarget current = target();
    return current.opensPrivately && (PrivateBrowsing::launchStyle(current.browserBundleID) ==
                                          PrivateLaunchStyle::safariScript ||
                                      opensInStandIn(current));
}

bool TargetEditor::showsProfileSection() const {
    return isProfileCapable(target().browserBundleID);
}

std::optional<QString> TargetEditor::selectedProfile() const {
    return target().normalizedProfileDirectory();
}

QList<ChromiumProfile> TargetEditor::profileChoices() const {
    QList<ChromiumProfile> choices = profiles_;
    if (const std::optional<QString> folder = selectedProfile()) {
        const bool listed =
            std::any_of(choices.begin(), choices.end(),
                        [&](const ChromiumProfile &p) { return p.directory == *folder; });
        if (!listed)
            choices.append({*folder, *folder});
    }
    return choices;
}

QString TargetEditor::profileLabel(const ChromiumProfile &profile) {
    if (profile.name == profile.directory)
        return profile.name;
    return QStringLiteral("%1  (%2)").arg(profile.name, profile.directory);
}

std::optional<QString> TargetEditor::missingProfileWarning() const {
    const BrowserTarget current = target();
    const std::optional<QString> folder = current.normalizedProfileDirectory();
    if (!showsProfileSection() || !folder ||
        services_.catalog.profileDirectoryExists(*folder, current.browserBundleID))
        return std::nullopt;
    return QStringLiteral("Profile folder \u201c%1\u201d wasn't found. Links will open without a "
                          "profile.")
        .arg(*folder);
}

QString TargetEditor::launchSummary() const {
    const BrowserTarget current = target();
    const std::optional<PrivateLaunchStyle> style =
        PrivateBrowsing::launchStyle(current.browserBundleID);
    if (current.opensPrivately && style == PrivateLaunchStyle::safariScript && safariInstalled())
        return QStringLiteral("Safari Private via AppleScript (prefer existing private window, "
                              "else \u2318\u21e7N)");
    if (opensInStandIn(current)) {
        const std::optional<QString> standIn = privateStandIn();
        if (!standIn)
            return QStringLiteral("Not opened: no browser here has a private window to stand in "
                                  "for ") +
                   PrivateBrowsing::privateName(browserName(current), current.browserBundleID);
        BrowserTarget stood = current;
        stood.browserBundleID = *standIn;
        stood.kind = TargetKind::browser;
        stood.profileDirectory.reset();
        return commandSummary(stood);
    }
    return commandSummary(current);
}

QString TargetEditor::commandSummary(const BrowserTarget &current) const {
    const std::optional<PrivateLaunchStyle> style =
        PrivateBrowsing::launchStyle(current.browserBundleID);
    const std::optional<ApplicationInfo> application =
        current.browserBundleID.isEmpty()
            ? std::nullopt
            : services_.applications.application(current.browserBundleID);
    if (application && !DesktopExec::takesLink(application->exec, sampleLink))
        return QStringLiteral("Not opened in this browser: its Exec line (%1) takes no link, so "
                              "links go on to the fallback")
            .arg(application->exec);
    const QString applicationPath = application ? application->path : current.browserBundleID;
    const std::optional<QString> folder = current.normalizedProfileDirectory();
    if (!current.opensPrivately && !folder)
        return QStringLiteral("Opens the link in ") + applicationPath;

    const std::optional<QString> flag =
        current.opensPrivately ? PrivateBrowsing::flag(style) : std::nullopt;
    if (application) {
        if (const std::optional<QStringList> command =
                BrowserLauncher::launchCommand(*application, folder, flag, sampleLink))
            return displayedCommand(*command);
    }
    // No command can be made: the identifier stands where the program would.
    QStringList arguments = BrowserTarget::openArguments(applicationPath, folder, flag, sampleLink);
    arguments = arguments.mid(arguments.indexOf(QStringLiteral("--args")) + 1);
    arguments.prepend(applicationPath);
    return displayedCommand(arguments);
}

void TargetEditor::loadProfiles() {
    const QString bundleID = target().browserBundleID;
    profiles_ = services_.catalog.profiles(bundleID);
    profilesBundleID_ = bundleID;
}

bool TargetEditor::reloadProfilesIfBrowserChanged() {
    if (profilesBundleID_ == target().browserBundleID)
        return false;
    loadProfiles();
    return true;
}

QString TargetEditor::noLaunchPathText() {
    return QStringLiteral("This browser has no reliable private-mode launch path. Turn the toggle "
                          "off or pick another browser.");
}

QString TargetEditor::privateNote() const {
    const BrowserTarget current = target();
    if (!opensInStandIn(current))
        return QStringLiteral("Safari Private uses AppleScript. Grant Accessibility (and "
                              "Automation for Safari / System Events when asked). Menu detection "
                              "expects English Safari UI.");
    if (privateStandIn())
        return QStringLiteral("%1 isn't installed here. Links sent here open in a private window "
                              "of %2 instead.")
            .arg(browserName(current), safeFallbackName());
    return QStringLiteral("%1 isn't installed here, and %2 has no private window. Links sent "
                          "here are not opened, so that they never open in a normal window.")
        .arg(browserName(current), safeFallbackName());
}

bool TargetEditor::safariInstalled() const {
    return services_.applications.application(QStringLiteral("com.apple.Safari")).has_value();
}

bool TargetEditor::opensInStandIn(const BrowserTarget &target) const {
    if (!target.opensPrivately)
        return false;
    // A browser that is not here stands aside, with or without a private mode of its own.
    if (PrivateBrowsing::launchStyle(target.browserBundleID) == PrivateLaunchStyle::safariScript)
        return !safariInstalled();
    return !services_.applications.application(target.browserBundleID).has_value();
}

QString TargetEditor::browserName(const BrowserTarget &target) const {
    return BrowserTarget::defaultName(target.browserBundleID, services_.applications)
        .value_or(QStringLiteral("This browser"));
}

QString TargetEditor::safeFallbackName() const {
    return services_.safeFallbackName ? services_.safeFallbackName()
                                      : QStringLiteral("your web browser");
}

std::optional<QString> TargetEditor::privateStandIn() const {
    return services_.privateStandIn ? services_.privateStandIn() : std::nullopt;
}

QString TargetEditor::iconCaption() {
    return QStringLiteral(
        "Or drop an image on the icon. It's copied into ~/.config/Vorlotap/Icons.");
}
