#pragma once

#include "platform/linux/CorvelCarbonHotKey.h"
#include "platform/linux/DBusFileRevealer.h"
#include "platform/linux/DesktopAccessibilityAccess.h"
#include "platform/linux/DesktopGlobalHotKey.h"
#include "platform/linux/DesktopSettingsPages.h"
#include "platform/linux/GLibProcessLauncher.h"
#include "platform/linux/GioApplicationDirectory.h"
#include "platform/linux/GioSchemeHandlers.h"
#include "platform/linux/GioWorkspace.h"
#include "platform/linux/LaunchThread.h"
#include "platform/linux/MessageBoxAlertPresenter.h"
#include "platform/linux/PrimarySelectionSource.h"
#include "platform/linux/QtClipboardWriter.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtPasteboard.h"
#include "platform/linux/QtScreenGeometry.h"
#include "platform/linux/SessionPlatform.h"
#include "platform/linux/UnavailableScriptRunner.h"
#include "platform/linux/X11DesktopSwitchMonitor.h"
#include "platform/linux/X11SelectionThread.h"
#include "platform/linux/X11UserTime.h"
#include "platform/linux/XInputGlobalClickMonitor.h"
#include "platform/linux/XTestCopyKeystroke.h"
#include "platform/linux/XWaylandPointerShield.h"

// The real desktop behind every platform interface, one instance each for the whole process.
struct DesktopServices {
    X11UserTime userTime;
    GioApplicationDirectory applications;
    // Every browser launch, in the order the links were routed, away from the main thread.
    LaunchThread launches;
    GioWorkspace workspace{&userTime, &launches};
    GLibProcessLauncher processes{&userTime, std::chrono::seconds(3), &launches};
    UnavailableScriptRunner scripts;
    DesktopAccessibilityAccess accessibility;
    MessageBoxAlertPresenter alerts;
    GioSchemeHandlers schemeHandlers;
    DesktopSettingsPages settingsPages;
    DBusFileRevealer revealer;
    QtClipboardWriter clipboard;
    QtClock clock;
    // On a Wayland session XWayland sees neither the pointer over Wayland windows nor their
    // clicks: the shield asks the compositor for both while the picker is up.
    XWaylandPointerShield pointerShield;
    XWaylandPointerShield *shield =
        SessionPlatform::isWaylandSession() && pointerShield.isAvailable() ? &pointerShield
                                                                           : nullptr;
    QtScreenGeometry screens{shield};
    XInputGlobalClickMonitor x11Clicks;
    GlobalClickMonitor &globalClicks =
        shield ? static_cast<GlobalClickMonitor &>(pointerShield) : x11Clicks;
    X11DesktopSwitchMonitor desktopSwitches;
    CorvelCarbonHotKey x11HotKey{{}, &userTime};
    DesktopGlobalHotKey hotKey{x11HotKey, SessionPlatform::isWaylandSession(),
                               QDBusConnection::sessionBus()};
    // Before the two that read through it, so that it outlives them.
    X11SelectionThread selectionThread;
    PrimarySelectionSource selection{&selectionThread};
    QtPasteboard pasteboard{&selectionThread};
    XTestCopyKeystroke copyKeystroke{{}, SessionPlatform::isWaylandSession()};
};
