#include "links/BrowserLauncher.h"

#include "links/FallbackChain.h"
#include "model/PrivateBrowsing.h"
#include "platform/DesktopExec.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QPointer>

namespace {

const QString safariBundleID = QStringLiteral("com.apple.Safari");

// Our arguments for the browser: what follows "--args" in the launch arguments, the link last.
QStringList browserOptions(const QStringList &openArguments) {
    QStringList options = openArguments.mid(openArguments.indexOf(QStringLiteral("--args")) + 1);
    options.removeLast();
    return options;
}

} // namespace

BrowserLauncher::BrowserLauncher(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {}

void BrowserLauncher::open(const Link &link, const BrowserTarget &target) {
    switch (FallbackChain::start(target)) {
    case FallbackChain::Start::openPrivately:
        openPrivately(link, target);
        break;
    case FallbackChain::Start::launchWithOpen:
        launchWithOpen(link, target.browserBundleID, target.normalizedProfileDirectory(),
                       std::nullopt);
        break;
    case FallbackChain::Start::openWithWorkspace:
        openWithWorkspace(link, target.browserBundleID);
        break;
    }
}

void BrowserLauncher::openPrivately(const Link &link, const BrowserTarget &target) {
    const QString &bundleID = target.browserBundleID;
    const std::optional<PrivateLaunchStyle> style = PrivateBrowsing::launchStyle(bundleID);
    const bool installed = usableApplication(bundleID).has_value();
    switch (FallbackChain::privatePath(style, installed)) {
    case FallbackChain::PrivatePath::launchWithFlag:
        launchWithOpen(link, bundleID, target.normalizedProfileDirectory(),
                       PrivateBrowsing::flag(style));
        break;
    case FallbackChain::PrivatePath::safariScript:
        if (const auto error = m_services.safariPrivate.open(link.text))
            m_services.safariPrivate.presentFailure(*error);
        break;
    case FallbackChain::PrivatePath::safeFallback:
        qCWarning(lcOpen, "Browser %s not found; using a safe fallback", qUtf8Printable(bundleID));
        openInSafeFallback(link);
        break;
    case FallbackChain::PrivatePath::normalWindow:
        qCWarning(lcOpen, "No private launch path for %s", qUtf8Printable(bundleID));
        openWithWorkspace(link, bundleID);
        break;
    }
}

void BrowserLauncher::launchWithOpen(const Link &link, const QString &bundleID,
                                     const std::optional<QString> &profileDirectory,
                                     const std::optional<QString> &privateFlag) {
    const std::optional<ApplicationInfo> application = usableApplication(bundleID);
    const bool profileExists = !application || !profileDirectory ||
                               m_services.profileDirectoryExists(*profileDirectory, bundleID);
    switch (FallbackChain::beforeLaunch(application.has_value(), privateFlag.has_value(),
                                        profileDirectory.has_value(), profileExists)) {
    case FallbackChain::LaunchStep::launch:
        break;
    case FallbackChain::LaunchStep::launchWithoutProfile:
        qCWarning(lcOpen, "Profile %s is missing; opening without a profile",
                  qUtf8Printable(*profileDirectory));
        launchWithOpen(link, bundleID, std::nullopt, privateFlag);
        return;
    case FallbackChain::LaunchStep::openWithWorkspace:
        if (application)
            qCWarning(lcOpen, "Profile %s is missing; opening without a profile",
                      qUtf8Printable(*profileDirectory));
        openWithWorkspace(link, bundleID);
        return;
    case FallbackChain::LaunchStep::beep:
        qCWarning(lcOpen, "Browser %s not found; a private link never opens in a normal window",
                  qUtf8Printable(bundleID));
        beep();
        return;
    }

    const std::optional<QStringList> command =
        launchCommand(*application, profileDirectory, privateFlag, link.text);
    const bool hasFlag = privateFlag.has_value();
    const auto fallBack = [this, link, bundleID, hasFlag] {
        if (FallbackChain::afterLaunchFailure(hasFlag) == FallbackChain::LaunchFailureStep::beep)
            beep();
        else
            openWithWorkspace(link, bundleID);
    };
    if (!command) {
        qCWarning(lcOpen, "Could not run %s: its Exec line cannot be read",
                  qUtf8Printable(application->path));
        fallBack();
        return;
    }
    const QString program = command->first();
    m_services.processes.start(
        *command, [self = QPointer(this), program, fallBack](const LaunchFailure &failure) {
            if (!self)
                return;
            if (failure.reason == LaunchFailure::Reason::couldNotStart)
                qCWarning(lcOpen, "Could not run %s: %s", qUtf8Printable(program),
                          qUtf8Printable(failure.errorText));
            else
                qCWarning(lcOpen, "%s exited with %d; falling back",
                          qUtf8Printable(QFileInfo(program).fileName()), failure.exitStatus);
            fallBack();
        });
}

std::optional<QStringList>
BrowserLauncher::launchCommand(const ApplicationInfo &application,
                               const std::optional<QString> &profileDirectory,
                               const std::optional<QString> &privateFlag, const QString &link) {
    const QStringList arguments =
        BrowserTarget::openArguments(application.path, profileDirectory, privateFlag, link);
    return DesktopExec::command(application.exec, browserOptions(arguments), link);
}

void BrowserLauncher::openWithWorkspace(const Link &link, const QString &bundleID) {
    const bool isOwn = m_services.loopGuard.isOwnDesktopID(bundleID);
    const std::optional<ApplicationInfo> application =
        isOwn ? std::nullopt : usableApplication(bundleID);
    if (FallbackChain::beforeWorkspaceOpen(isOwn, application.has_value()) ==
        FallbackChain::WorkspaceStep::safeFallback) {
        qCWarning(lcOpen, "Browser %s not found; using a safe fallback", qUtf8Printable(bundleID));
        openInSafeFallback(link);
        return;
    }
    m_services.workspace.open(
        link.text, *application,
        [self = QPointer(this), link, bundleID, path = application->path](const QString &error) {
            if (!self)
                return;
            qCWarning(lcOpen, "Opening in %s failed: %s", qUtf8Printable(bundleID),
                      qUtf8Printable(error));
            const std::optional<ApplicationInfo> fallback = self->safeFallbackBrowser();
            const bool isFallbackBrowser =
                bundleID == safariBundleID || (fallback && fallback->path == path);
            if (FallbackChain::afterWorkspaceFailure(isFallbackBrowser) ==
                FallbackChain::WorkspaceFailureStep::safeFallback)
                self->openInSafeFallback(link);
        });
}

void BrowserLauncher::openInSafeFallback(const Link &link) {
    const std::optional<ApplicationInfo> fallbackBrowser = safeFallbackBrowser();
    const std::optional<ApplicationInfo> handler =
        fallbackBrowser ? std::nullopt : systemHandler(link.scheme);
    switch (FallbackChain::safeFallback(fallbackBrowser.has_value(), handler.has_value())) {
    case FallbackChain::SafeFallbackChoice::fallbackBrowser:
        openWithFallbackBrowser(link, *fallbackBrowser);
        break;
    case FallbackChain::SafeFallbackChoice::defaultHandler:
        openWithFallbackBrowser(link, *handler);
        break;
    case FallbackChain::SafeFallbackChoice::beep:
        qCCritical(lcOpen, "No browser available to open %s", privateText());
        beep();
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

// The desktop's handler for the scheme. When that is Vorlotap itself, as it is once Vorlotap is the
// default browser, another application that declares the scheme takes its place, so that a
// browser outside the catalog still gets the link rather than a beep.
std::optional<ApplicationInfo> BrowserLauncher::systemHandler(const QString &scheme) const {
    const std::optional<ApplicationInfo> preferred =
        m_services.workspace.defaultApplication(scheme);
    if (preferred && !m_services.loopGuard.leadsBackToUs(*preferred))
        return preferred;
    for (const ApplicationInfo &application : m_services.workspace.applicationsForScheme(scheme)) {
        if (!m_services.loopGuard.leadsBackToUs(application))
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

void BrowserLauncher::openWithFallbackBrowser(const Link &link,
                                              const ApplicationInfo &application) {
    // The last step of the chain: a failure here has nowhere left to go but the user's ears.
    m_services.workspace.open(
        link.text, application,
        [self = QPointer(this), id = application.bundleID](const QString &error) {
            if (!self)
                return;
            qCWarning(lcOpen, "Opening in %s failed: %s", qUtf8Printable(id),
                      qUtf8Printable(error));
            self->beep();
        });
}

void BrowserLauncher::beep() {
    m_services.workspace.beep();
}
