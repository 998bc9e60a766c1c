#pragma once

#include "links/LinkOpener.h"
#include "links/LoopGuard.h"
#include "links/RecentLaunches.h"
#include "links/SafariPrivateOpener.h"
#include "platform/ApplicationDirectory.h"
#include "platform/Clock.h"
#include "platform/ProcessLauncher.h"
#include "platform/Workspace.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

// Opens one link in one browser target: its profile folder, its private mode, and the fallback
// chain that ends every failure somewhere, so that a followed link is never lost silently and
// never comes back to Vorlotap. Every operation returns at once; failures are answered inside.
class BrowserLauncher final : public QObject, public LinkOpener {
    Q_OBJECT

public:
    struct Services {
        const ApplicationDirectory &applications;
        // False only when the browser's Chromium data folder exists without this profile folder.
        std::function<bool(const QString &profileDirectory, const QString &bundleID)>
            profileDirectoryExists;
        // The bundle identifiers of the installed known browsers, in catalog order.
        std::function<QStringList()> installedKnownBrowsers;
        // The desktop id that handled https before Vorlotap became the default; may be empty.
        std::function<QString()> previousDefaultBrowser;
        ProcessLauncher &processes;
        Workspace &workspace;
        SafariPrivateOpener &safariPrivate;
        LoopGuard loopGuard;
        // The configuration's fallback target, tried once when the link's own browser failed.
        std::function<std::optional<BrowserTarget>()> fallbackTarget = {};
        // Tells when a link comes back from a launch made moments before; none: the real time.
        const Clock *clock = nullptr;
    };

    explicit BrowserLauncher(Services services, QObject *parent = nullptr);

    void open(const Link &link, const BrowserTarget &target) override;
    void openInSafeFallback(const Link &link) override;
    // A link that a program started for it hands back within a few seconds of being handed to
    // the same target, or to the safe fallback, came back from that launch (see RecentLaunches):
    // it goes to the safe fallback once, and is refused with a beep should it come back from
    // there too.
    void openArrived(const Link &link, const BrowserTarget &target,
                     const QList<qint64> &senderLineage) override;
    void openArrivedInSafeFallback(const Link &link, const QList<qint64> &senderLineage) override;

    // The command that opens `link` in `application` with a profile folder and a private flag:
    // the application's Exec line with our arguments in place of its field codes. None when the
    // Exec line cannot be read.
    static std::optional<QStringList> launchCommand(const ApplicationInfo &application,
                                                    const std::optional<QString> &profileDirectory,
                                                    const std::optional<QString> &privateFlag,
                                                    const QString &link);

    // The browser the safe fallback opens links with: the previous default browser, else the
    // first installed known browser; never Vorlotap. None when there is no such browser.
    std::optional<ApplicationInfo> safeFallbackBrowser() const;
    // The browser (by an identifier its private mode is known by) that opens the links of a
    // private target whose browser is not here (Safari, which cannot be scripted here, or any
    // browser not installed, with or without a private mode of its own): the safe fallback browser
    // when it opens private windows by a flag or is always private. None when it has no private
    // mode, and such links are refused.
    std::optional<QString> privateStandIn() const;

private:
    // One link on its way down the chain, and what it has met so far.
    struct Attempt {
        Link link;
        QString firstTargetID;
        bool privateLink = false;
        bool fallbackTargetTried = false;
        QStringList failedApplications; // desktop entry paths
        QString lastFailure;            // why the latest launch failed, as it was reported

        bool hasFailed(const ApplicationInfo &application) const {
            return failedApplications.contains(application.path);
        }
    };

    void dispatch(const Attempt &attempt, const BrowserTarget &target);
    void openPrivately(const Attempt &attempt, const BrowserTarget &target);
    void launchWithOpen(const Attempt &attempt, const QString &bundleID,
                        const std::optional<QString> &profileDirectory,
                        const std::optional<QString> &privateFlag);
    void openWithWorkspace(const Attempt &attempt, const QString &bundleID);
    void openInSafeFallback(const Attempt &attempt);
    void openWithFallbackBrowser(const Attempt &attempt, const ApplicationInfo &application);
    // The link's browser failed, or was skipped because it had: the next step of the chain.
    void continueAfterFailure(Attempt attempt);
    void giveUp(const Attempt &attempt);

    // The installed application of a bundle identifier, unless it would lead back to us.
    std::optional<ApplicationInfo> usableApplication(const QString &bundleID) const;
    std::optional<ApplicationInfo> systemHandler(const QString &scheme,
                                                 const Attempt &attempt) const;

    Clock::TimePoint now() const;
    // Notes the program started for the link, which a comeback would descend from.
    std::function<void(qint64)> noteStart(const QString &link);

    Services m_services;
    RecentLaunches m_recentLaunches;
};
