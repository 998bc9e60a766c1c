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
    if (!style)
        return PrivatePath::normalWindow;
    if (*style != PrivateLaunchStyle::safariScript)
        return PrivatePath::launchWithFlag;
    return browserInstalled ? PrivatePath::safariScript : PrivatePath::safeFallback;
}

LaunchStep beforeLaunch(bool browserInstalled, bool hasPrivateFlag, bool profileGiven,
                        bool profileExists) {
    if (!browserInstalled)
        return hasPrivateFlag ? LaunchStep::beep : LaunchStep::openWithWorkspace;
    if (profileGiven && !profileExists)
        return hasPrivateFlag ? LaunchStep::launchWithoutProfile : LaunchStep::openWithWorkspace;
    return LaunchStep::launch;
}

LaunchFailureStep afterLaunchFailure(bool hasPrivateFlag) {
    return hasPrivateFlag ? LaunchFailureStep::beep : LaunchFailureStep::openWithWorkspace;
}

WorkspaceStep beforeWorkspaceOpen(bool isOwnApplication, bool browserInstalled) {
    return !isOwnApplication && browserInstalled ? WorkspaceStep::open
                                                 : WorkspaceStep::safeFallback;
}

WorkspaceFailureStep afterWorkspaceFailure(bool isSafeFallbackBrowser) {
    return isSafeFallbackBrowser ? WorkspaceFailureStep::logOnly
                                 : WorkspaceFailureStep::safeFallback;
}

SafeFallbackChoice safeFallback(bool hasFallbackBrowser, bool hasUsableDefaultHandler) {
    if (hasFallbackBrowser)
        return SafeFallbackChoice::fallbackBrowser;
    return hasUsableDefaultHandler ? SafeFallbackChoice::defaultHandler : SafeFallbackChoice::beep;
}

} // namespace FallbackChain
