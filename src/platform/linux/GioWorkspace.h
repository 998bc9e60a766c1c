#pragma once

#include "platform/Workspace.h"

// Opens links through GIO with the desktop entry of an application, and asks GIO for the
// default handler of a scheme (what mimeapps.list says).
class GioWorkspace final : public Workspace {
public:
    void open(const QString &link, const ApplicationInfo &application,
              FailureHandler onFailure) override;
    std::optional<ApplicationInfo> defaultApplication(const QString &scheme) const override;
    void beep() override;
};
