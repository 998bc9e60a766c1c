#pragma once

#include "platform/Workspace.h"

class X11UserTime;

// Opens links through GIO with the desktop entry of an application, and asks GIO for the
// default handler of a scheme (what mimeapps.list says). With `userTime`, the application is
// started with a startup notification id, so that it may come to the front.
class GioWorkspace final : public Workspace {
public:
    explicit GioWorkspace(X11UserTime *userTime = nullptr) : userTime_(userTime) {}

    void open(const QString &link, const ApplicationInfo &application,
              FailureHandler onFailure) override;
    std::optional<ApplicationInfo> defaultApplication(const QString &scheme) const override;
    std::optional<ApplicationInfo>
    defaultApplicationForType(const QString &contentType) const override;
    QList<ApplicationInfo> applicationsForScheme(const QString &scheme) const override;
    void beep() override;

private:
    X11UserTime *userTime_;
};
