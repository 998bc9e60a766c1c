#pragma once

#include "platform/Workspace.h"
#include "platform/linux/LaunchThread.h"

#include <chrono>
#include <memory>

class X11UserTime;

// Opens links with the desktop entry of an application (directly, or through GIO's launch where
// the entry needs it: see LaunchRoad), and asks GIO for the default handler of a scheme (what
// mimeapps.list says). With `userTime`, the application is started with a startup notification
// id, so that it may come to the front.
//
// Launches run on `launchThread` (shared with the other launchers, so that launches keep their
// order), or on a thread of this workspace's own; open() returns at once.
class GioWorkspace final : public Workspace {
public:
    // A program that ends with a non-zero status within `failureWindow` of its start failed to
    // open the link (a browser that hands the link to its running instance exits 0).
    explicit GioWorkspace(X11UserTime *userTime = nullptr, LaunchThread *launchThread = nullptr,
                          std::chrono::milliseconds failureWindow = std::chrono::seconds(3));
    ~GioWorkspace() override;

    void open(const QString &link, const ApplicationInfo &application, FailureHandler onFailure,
              StartHandler onStarted = {}) override;
    std::optional<ApplicationInfo> defaultApplication(const QString &scheme) const override;
    std::optional<ApplicationInfo>
    defaultApplicationForType(const QString &contentType) const override;
    QList<ApplicationInfo> applicationsForScheme(const QString &scheme) const override;
    void beep() override;

private:
    X11UserTime *userTime_;
    std::chrono::milliseconds failureWindow_;
    std::unique_ptr<LaunchThread> ownThread_;
    LaunchThread &launchThread_;
};
