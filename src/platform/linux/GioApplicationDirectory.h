#pragma once

#include "platform/ApplicationDirectory.h"

// Finds applications among the desktop entries of the XDG data folders, read through GIO.
// Nothing is cached: every call reads the folders and the environment afresh.
class GioApplicationDirectory final : public ApplicationDirectory {
public:
    std::optional<ApplicationInfo> application(const QString &bundleID) const override;
    QList<ApplicationInfo> installedApplications() const override;
    std::optional<ApplicationInfo> applicationAt(const QString &path) const override;
    QString configHome() const override;
    QString homeDirectory() const override;
};
