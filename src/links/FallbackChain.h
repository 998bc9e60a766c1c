#pragma once

#include "model/BrowserTarget.h"
#include "model/PrivateBrowsing.h"

#include <optional>

// The decisions of the link opener, each a pure answer to the platform facts at one point of the
// chain. BrowserLauncher gathers the facts and carries the answers out.
namespace FallbackChain {

// Where a target starts.
enum class Start { openPrivately, launchWithOpen, openWithWorkspace };
Start start(const BrowserTarget &target);

// How a private target opens, by its browser's private launch style.
enum class PrivatePath { launchWithFlag, safariScript, safeFallback, normalWindow };
PrivatePath privatePath(std::optional<PrivateLaunchStyle> style, bool browserInstalled);

// A launch with arguments, before it runs.
enum class LaunchStep { launch, launchWithoutProfile, openWithWorkspace, beep };
LaunchStep beforeLaunch(bool browserInstalled, bool hasPrivateFlag, bool profileGiven,
                        bool profileExists);

// A launch that could not start or exited non-zero: a private link never opens in a normal window.
enum class LaunchFailureStep { openWithWorkspace, beep };
LaunchFailureStep afterLaunchFailure(bool hasPrivateFlag);

// A workspace open, before it is asked for.
enum class WorkspaceStep { open, safeFallback };
WorkspaceStep beforeWorkspaceOpen(bool isOwnApplication, bool browserInstalled);

// A workspace open that failed: the safe fallback, unless the browser is the one the safe
// fallback would pick again.
enum class WorkspaceFailureStep { safeFallback, logOnly };
WorkspaceFailureStep afterWorkspaceFailure(bool isSafeFallbackBrowser);

// Which application the safe fallback hands the link to.
enum class SafeFallbackChoice { fallbackBrowser, defaultHandler, beep };
SafeFallbackChoice safeFallback(bool hasFallbackBrowser, bool hasUsableDefaultHandler);

} // namespace FallbackChain
