#include "links/BrowserLauncher.h"

#include "links/FallbackChain.h"
#include "model/PrivateBrowsing.h"
#include "platform/DesktopExec.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// Our arguments for the browser: what follows "--args" in the launch arguments, the link last.
QStringList browserOptions(const QStringList &openArguments) {
    QStringList options = openArguments.mid(openArguments.indexOf(QStringLiteral("--args")) + 1);
    options.removeLast();
    return options;
}

} // namespace

BrowserLauncher::BrowserLauncher(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {}

namespace {

// Where the safe fallback's launches are noted; no target has this id (theirs are UUIDs).
const QString safeFallbackDestination = QStringLiteral("safe fallback");

} // namespace

void BrowserLauncher::open(const Link &link, const BrowserTarget &target) {
    m_recentLaunches.note(link.text, target.id, now());
    dispatch(Attempt{link, target.id, target.opensPrivately}, target);
}

void BrowserLauncher::openInSafeFallback(const Link &link) {
    m_recentLaunches.note(link.text, safeFallbackDestination, now());
    openInSafeFallback(Attempt{link, {}});
}

void BrowserLauncher::openArrived(const Link &link, const BrowserTarget &target,
                                  const QList<qint64> &senderLineage) {
    if (!m_recentLaunches.cameBack(link.text, target.id, now(), senderLineage)) {
        open(link, target);
        return;
    }
    qCWarning(lcOpen,
              "A link came back moments after it was opened with %s, whose program hands links "
              "on to the default browser (Vorlotap); opening it in the safe fallback",
              qUtf8Printable(target.browserBundleID));
    openArrivedInSafeFallback(link, senderLineage);
}

void BrowserLauncher::openArrivedInSafeFallback(const Link &link,
                                                const QList<qint64> &senderLineage) {
    if (!m_recentLaunches.cameBack(link.text, safeFallbackDestination, now(), senderLineage)) {
        openInSafeFallback(link);
        return;
    }
    qCCritical(lcOpen,
               "A link came back moments after the safe fallback opened it, which would start it "
               "over for ever; %s is not opened again",
               privateText());
    m_services.workspace.beep();
}

Clock::TimePoint BrowserLauncher::now() const {
    return m_services.clock ? m_services.clock->now() : std::chrono::steady_clock::now();
}

std::function<void(qint64)> BrowserLauncher::noteStart(const QString &link) {
    return [self = QPointer(this), link](qint64 process) {
        if (self)
            self->m_recentLaunches.started(link, process);
    };
}

void BrowserLauncher::dispatch(const Attempt &attempt, const BrowserTarget &target) {
    switch (FallbackChain::start(target)) {
    case FallbackChain::Start::openPrivately:
        openPrivately(attempt, target);
        break;
    case FallbackChain::Start::launchWithOpen:
        launchWithOpen(attempt, target.browserBundleID, target.normalizedProfileDirectory(),
                       std::nullopt);
        break;
    case FallbackChain::Start::openWithWorkspace:
        openWithWorkspace(attempt, target.browserBundleID);
        break;
    }
}

void BrowserLauncher::openPrivately(const Attempt &attempt, const BrowserTarget &target) {
    const QString &bundleID = target.browserBundleID;
    const std::optional<PrivateLaunchStyle> style = PrivateBrowsing::launchStyle(bundleID);
    const bool installed = usableApplication(bundleID).has_value();
    switch (FallbackChain::privatePath(style, installed)) {
    case FallbackChain::PrivatePath::launchWithFlag:
        launchWithOpen(attempt, bundleID, target.normalizedProfileDirectory(),
                       PrivateBrowsing::flag(style));
        break;
    case FallbackChain::PrivatePath::launchAlwaysPrivate:
        launchWithOpen(attempt, bundleID, target.normalizedProfileDirectory(), std::nullopt);
        break;
    case FallbackChain::PrivatePath::safariScript:
        if (const auto error = m_services.safariPrivate.open(attempt.link.text))
            m_services.safariPrivate.presentFailure(*error);
        break;
    case FallbackChain::PrivatePath::fallbackBrowserPrivately:
        if (const std::optional<QString> standIn = privateStandIn()) {
            qCWarning(lcOpen, "Browser %s not found; opening a private window of %s instead",
                      qUtf8Printable(bundleID), qUtf8Printable(*standIn));
            launchWithOpen(attempt, *standIn, std::nullopt,
                           PrivateBrowsing::flag(PrivateBrowsing::launchStyle(*standIn)));
        } else {
            qCWarning(lcOpen, "Browser %s not found, and no fallback browser has a private mode",
                      qUtf8Printable(bundleID));
            giveUp(attempt);
        }
        break;
    case FallbackChain::PrivatePath::normalWindow:
        qCWarning(lcOpen, "No private launch path for %s", qUtf8Printable(bundleID));
        openWithWorkspace(attempt, bundleID);
        break;
    }
}

void BrowserLauncher::launchWithOpen(const Attempt &attempt, const QString &bundleID,
                                     const std::optional<QString> &profileDirectory,
                                     const std::optional<QString> &privateFlag) {
    const std::optional<ApplicationInfo> application = usableApplication(bundleID);
    const bool profileMissing = application && profileDirectory &&
                                !m_services.profileDirectoryExists(*profileDirectory, bundleID);
    switch (FallbackChain::beforeLaunch(
        {.browserInstalled = application.has_value(),
         .alreadyFailed = application && attempt.hasFailed(*application),
         .privateLink = attempt.privateLink,
         .hasPrivateFlag = privateFlag.has_value(),
         .profileMissing = profileMissing})) {
    case FallbackChain::LaunchStep::launch:
        break;
    case FallbackChain::LaunchStep::launchWithoutProfile:
        qCWarning(lcOpen, "Profile %s is missing; opening without a profile",
                  qUtf8Printable(*profileDirectory));
        launchWithOpen(attempt, bundleID, std::nullopt, privateFlag);
        return;
    case FallbackChain::LaunchStep::openWithWorkspace:
        if (application)
            qCWarning(lcOpen, "Profile %s is missing; opening without a profile",
                      qUtf8Printable(*profileDirectory));
        openWithWorkspace(attempt, bundleID);
        return;
    case FallbackChain::LaunchStep::skip:
        qCWarning(lcOpen, "%s already failed for this link; skipping it", qUtf8Printable(bundleID));
        continueAfterFailure(attempt);
        return;
    case FallbackChain::LaunchStep::beep:
        qCWarning(lcOpen, "Browser %s not found; a private link never opens in a normal window",
                  qUtf8Printable(bundleID));
        giveUp(attempt);
        return;
    }

    const std::optional<QStringList> command =
        launchCommand(*application, profileDirectory, privateFlag, attempt.link.text);
    Attempt failed = attempt;
    failed.failedApplications.append(application->path);
    const auto fallBack = [this, failed, bundleID](const QString &cause) {
        Attempt next = failed;
        next.lastFailure = cause;
        if (FallbackChain::afterLaunchFailure(next.privateLink) ==
            FallbackChain::LaunchFailureStep::beep)
            giveUp(next);
        else
            openWithWorkspace(next, bundleID);
    };
    if (!command) {
        const QString cause =
            QStringLiteral("Could not run %1: its Exec line %2")
                .arg(application->path,
                     DesktopExec::takesLink(application->exec, attempt.link.text)
                         ? QStringLiteral("cannot be read")
                         : QStringLiteral("takes no link, only files or nothing"));
        qCWarning(lcOpen, "%s", qUtf8Printable(cause));
        fallBack(cause);
        return;
    }
    const QString program = command->first();
    m_services.processes.start(
        *command,
        [self = QPointer(this), program, fallBack](const LaunchFailure &failure) {
            if (!self)
                return;
            const QString cause =
                failure.reason == LaunchFailure::Reason::couldNotStart
                    ? QStringLiteral("Could not run %1: %2").arg(program, failure.errorText)
                    : QStringLiteral("%1 exited with %2")
                          .arg(QFileInfo(program).fileName())
                          .arg(failure.exitStatus);
            if (failure.reason == LaunchFailure::Reason::couldNotStart)
                qCWarning(lcOpen, "%s", qUtf8Printable(cause));
            else
                qCWarning(lcOpen, "%s; falling back", qUtf8Printable(cause));
            fallBack(cause);
        },
        noteStart(attempt.link.text));
}

std::optional<QStringList>
BrowserLauncher::launchCommand(const ApplicationInfo &application,
                               const std::optional<QString> &profileDirectory,
                               const std::optional<QString> &privateFlag, const QString &link) {
    const QStringList arguments =
        BrowserTarget::openArguments(application.path, profileDirectory, privateFlag, link);
    return DesktopExec::command(application.exec, browserOptions(arguments), link);
}

void BrowserLauncher::openWithWorkspace(const Attempt &attempt, const QString &bundleID) {
    const bool isOwn = m_services.loopGuard.isOwnDesktopID(bundleID);
    const std::optional<ApplicationInfo> application =
        isOwn ? std::nullopt : usableApplication(bundleID);
    switch (FallbackChain::beforeWorkspaceOpen(isOwn, application.has_value(),
                                               application && attempt.hasFailed(*application))) {
    case FallbackChain::WorkspaceStep::open:
        break;
    case FallbackChain::WorkspaceStep::skip:
        qCWarning(lcOpen, "%s already failed for this link; skipping it", qUtf8Printable(bundleID));
        continueAfterFailure(attempt);
        return;
    case FallbackChain::WorkspaceStep::safeFallback:
        qCWarning(lcOpen, "Browser %s not found; using a safe fallback", qUtf8Printable(bundleID));
        openInSafeFallback(attempt);
        return;
    }
    Attempt failed = attempt;
    failed.failedApplications.append(application->path);
    m_services.workspace.open(
        attempt.link.text, *application,
        [self = QPointer(this), failed, bundleID](const QString &error) {
            if (!self)
                return;
            Attempt next = failed;
            next.lastFailure = QStringLiteral("Opening in %1 failed: %2").arg(bundleID, error);
            qCWarning(lcOpen, "%s", qUtf8Printable(next.lastFailure));
            self->continueAfterFailure(next);
        },
        noteStart(attempt.link.text));
}

void BrowserLauncher::continueAfterFailure(Attempt attempt) {
    std::optional<BrowserTarget> fallback;
    if (!attempt.fallbackTargetTried && m_services.fallbackTarget)
        fallback = m_services.fallbackTarget();
    const bool usable = fallback && fallback->id != attempt.firstTargetID;
    switch (FallbackChain::afterFailure(usable)) {
    case FallbackChain::NextStep::fallbackTarget:
        qCWarning(lcOpen, "Falling back to the target %s", qUtf8Printable(fallback->name));
        attempt.fallbackTargetTried = true;
        dispatch(attempt, *fallback);
        break;
    case FallbackChain::NextStep::safeFallback:
        openInSafeFallback(attempt);
        break;
    }
}

void BrowserLauncher::openInSafeFallback(const Attempt &attempt) {
    std::optional<ApplicationInfo> fallbackBrowser = safeFallbackBrowser();
    if (fallbackBrowser && attempt.hasFailed(*fallbackBrowser))
        fallbackBrowser.reset();
    const std::optional<ApplicationInfo> handler =
        fallbackBrowser ? std::nullopt : systemHandler(attempt.link.scheme, attempt);
    switch (FallbackChain::safeFallback(fallbackBrowser.has_value(), handler.has_value())) {
    case FallbackChain::SafeFallbackChoice::fallbackBrowser:
        openWithFallbackBrowser(attempt, *fallbackBrowser);
        break;
    case FallbackChain::SafeFallbackChoice::defaultHandler:
        openWithFallbackBrowser(attempt, *handler);
        break;
    case FallbackChain::SafeFallbackChoice::beep:
        giveUp(attempt);
        break;
    }
}

std::optional<ApplicationInfo> BrowserLauncher::safeFallbackBrowser() const {
    const QString previous = m_services.previousDefaultBrowser();
    if (!previous.isEmpty()) {
        if (auto application = usableApplication(previous))
            return application;
    }
    for (const QString &bundleID : m_services.installedKnownBrowsers()) {
        if (auto application = usableApplication(bundleID))
            return application;
    }
    return std::nullopt;
}

std::optional<QString> BrowserLauncher::privateStandIn() const {
    const std::optional<ApplicationInfo> fallbackBrowser = safeFallbackBrowser();
    if (!fallbackBrowser)
        return std::nullopt;
    // The safe fallback browser by an identifier its private mode is known by: a known browser's
    // that finds it, else the id of its own desktop entry.
    QStringList identifiers;
    for (const QString &bundleID : m_services.installedKnownBrowsers()) {
        const std::optional<ApplicationInfo> application = usableApplication(bundleID);
        if (application && application->path == fallbackBrowser->path)
            identifiers.append(bundleID);
    }
    identifiers.append(fallbackBrowser->bundleID);
    for (const QString &identifier : identifiers) {
        const auto style = PrivateBrowsing::launchStyle(identifier);
        if (style && *style != PrivateLaunchStyle::safariScript)
            return identifier;
    }
    return std::nullopt;
}

// The desktop's handler for the scheme. When that is Vorlotap itself, as it is once Vorlotap is the
// default browser, another application that declares the scheme takes its place, so that a
// browser outside the catalog still gets the link rather than a beep.
std::optional<ApplicationInfo> BrowserLauncher::systemHandler(const QString &scheme,
                                                              const Attempt &attempt) const {
    const auto usable = [&](const ApplicationInfo &application) {
        return !m_services.loopGuard.leadsBackToUs(application) && !attempt.hasFailed(application);
    };
    const std::optional<ApplicationInfo> preferred =
        m_services.workspace.defaultApplication(scheme);
    if (preferred && usable(*preferred))
        return preferred;
    for (const ApplicationInfo &application : m_services.workspace.applicationsForScheme(scheme)) {
        if (usable(application))
            return application;
    }
    return std::nullopt;
}

std::optional<ApplicationInfo> BrowserLauncher::usableApplication(const QString &bundleID) const {
    std::optional<ApplicationInfo> application = m_services.applications.application(bundleID);
    if (application && m_services.loopGuard.leadsBackToUs(*application))
        return std::nullopt;
    return application;
}

void BrowserLauncher::openWithFallbackBrowser(const Attempt &attempt,
                                              const ApplicationInfo &application) {
    Attempt failed = attempt;
    failed.failedApplications.append(application.path);
    m_services.workspace.open(
        attempt.link.text, application,
        [self = QPointer(this), failed, id = application.bundleID](const QString &error) {
            if (!self)
                return;
            Attempt next = failed;
            next.lastFailure = QStringLiteral("Opening in %1 failed: %2").arg(id, error);
            qCWarning(lcOpen, "%s", qUtf8Printable(next.lastFailure));
            self->openInSafeFallback(next);
        },
        noteStart(attempt.link.text));
}

// The end of the chain: nothing is left to take the link but the user's ears. When browsers were
// tried, the last one's failure says why (the same for them all, when the link is longer than a
// command line may carry).
void BrowserLauncher::giveUp(const Attempt &attempt) {
    const QString cause = attempt.lastFailure.isEmpty()
                              ? QString()
                              : QStringLiteral(" (last failure: %1)").arg(attempt.lastFailure);
    if (attempt.privateLink)
        qCCritical(lcOpen,
                   "No private window could open %s; a private link never opens in a "
                   "normal window%s",
                   privateText(), qUtf8Printable(cause));
    else
        qCCritical(lcOpen, "No browser available to open %s%s", privateText(),
                   qUtf8Printable(cause));
    m_services.workspace.beep();
}
