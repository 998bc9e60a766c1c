#pragma once

#include "model/BrowserTarget.h"
#include "model/PrivateBrowsing.h"

#include <optional>

// The decisions of the link opener, each a pure answer to the platform facts at one point of the
// chain. BrowserLauncher gathers the facts and carries the answers out.
//
// A failure moves the link on: a profile launch to the browser without the profile, then to the
// fallback target, then to the safe fallback browser, then to the desktop's handler. A step whose
// application already failed for this link is skipped, so no program runs twice for one link; only
// when nothing is left does the user hear the beep.
namespace FallbackChain {

// Where a target starts.
enum class Start { openPrivately, launchWithOpen, openWithWorkspace };
Start start(const BrowserTarget &target);

// How a private target opens, by its browser's private launch style. When its browser is not
// installed (Safari never is here), it opens in the safe fallback browser's private mode, whatever
// the style: a browser that is not here cannot be known to lack a private mode. Only an installed
// browser without any private mode opens a normal window; one that is always private is launched
// as it is.
enum class PrivatePath {
    launchWithFlag,
    launchAlwaysPrivate,
    safariScript,
    fallbackBrowserPrivately,
    normalWindow
};
PrivatePath privatePath(std::optional<PrivateLaunchStyle> style, bool browserInstalled);

// A launch with arguments, before it runs.
struct LaunchFacts {
    bool browserInstalled = true;
    bool alreadyFailed = false; // the browser failed earlier for this link
    bool privateLink = false;   // the link was sent to a private target
    bool hasPrivateFlag = false;
    bool profileMissing = false; // a profile folder is given and the browser lacks it
};
enum class LaunchStep { launch, launchWithoutProfile, openWithWorkspace, skip, beep };
LaunchStep beforeLaunch(const LaunchFacts &facts);

// A launch that could not start or exited non-zero: a private link never opens in a normal window.
enum class LaunchFailureStep { openWithWorkspace, beep };
LaunchFailureStep afterLaunchFailure(bool privateLink);

// A workspace open, before it is asked for.
enum class WorkspaceStep { open, skip, safeFallback };
WorkspaceStep beforeWorkspaceOpen(bool isOwnApplication, bool browserInstalled, bool alreadyFailed);

// After a browser failed, or was skipped because it had: the fallback target once, unless it is
// where the link started or its browser already failed; else the safe fallback.
enum class NextStep { fallbackTarget, safeFallback };
NextStep afterFailure(bool fallbackTargetUsable);

// Which application the safe fallback hands the link to. Each is usable only while it has not
// failed for this link.
enum class SafeFallbackChoice { fallbackBrowser, defaultHandler, beep };
SafeFallbackChoice safeFallback(bool hasFallbackBrowser, bool hasUsableDefaultHandler);

} // namespace FallbackChain
