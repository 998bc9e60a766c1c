#include "links/FallbackChain.h"

namespace FallbackChain {

Start start(const BrowserTarget &target) {
    if (target.opensPrivately)
        return Start::openPrivately;
    if (target.normalizedProfileDirectory())
        return Start::launchWithOpen;
    return Start::openWithWorkspace;
}

PrivatePath privatePath(std::optional<PrivateLaunchStyle> style, bool browserInstalled) {
    if (!browserInstalled)
        return PrivatePath::fallbackBrowserPrivately;
    if (!style)
        return PrivatePath::normalWindow;
    switch (*style) {
    case PrivateLaunchStyle::safariScript:
        return PrivatePath::safariScript;
    case PrivateLaunchStyle::alwaysPrivate:
        return PrivatePath::launchAlwaysPrivate;
    default:
        return PrivatePath::launchWithFlag;
    }
}

LaunchStep beforeLaunch(const LaunchFacts &facts) {
    if (!facts.browserInstalled)
        return facts.privateLink ? LaunchStep::beep : LaunchStep::openWithWorkspace;
    if (facts.alreadyFailed)
        return facts.privateLink ? LaunchStep::beep : LaunchStep::skip;
    if (facts.profileMissing)
        return facts.hasPrivateFlag ? LaunchStep::launchWithoutProfile
                                    : LaunchStep::openWithWorkspace;
    return LaunchStep::launch;
}

LaunchFailureStep afterLaunchFailure(bool privateLink) {
    return privateLink ? LaunchFailureStep::beep : LaunchFailureStep::openWithWorkspace;
}

WorkspaceStep beforeWorkspaceOpen(bool isOwnApplication, bool browserInstalled,
                                  bool alreadyFailed) {
    if (isOwnApplication || !browserInstalled)
        return WorkspaceStep::safeFallback;
    return alreadyFailed ? WorkspaceStep::skip : WorkspaceStep::open;
}

NextStep afterFailure(bool fallbackTargetUsable) {
    return fallbackTargetUsable ? NextStep::fallbackTarget : NextStep::safeFallback;
}

SafeFallbackChoice safeFallback(bool hasFallbackBrowser, bool hasUsableDefaultHandler) {
    if (hasFallbackBrowser)
        return SafeFallbackChoice::fallbackBrowser;
    return hasUsableDefaultHandler ? SafeFallbackChoice::defaultHandler : SafeFallbackChoice::beep;
}

} // namespace FallbackChain
