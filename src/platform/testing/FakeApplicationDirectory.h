#pragma once

#include "platform/ApplicationDirectory.h"

#include <QList>

// An application directory that holds what the test installed. Bundle identifiers are matched
// ignoring case; the folders point nowhere until the test sets them.
class FakeApplicationDirectory final : public ApplicationDirectory {
public:
    // Installs an application. Empty fields get plausible values: the path
    // "/fake/applications/<bundleID>.desktop", the bundle identifier as display name, and an
    // Exec line naming the bundle identifier with "%U".
    ApplicationInfo install(const QString &bundleID, ApplicationInfo info = {});
    void uninstall(const QString &bundleID);
    void setHomeDirectory(const QString &home) { m_home = home; }
    void setConfigHome(const QString &configHome) { m_configHome = configHome; }

    std::optional<ApplicationInfo> application(const QString &bundleID) const override;
    QList<ApplicationInfo> installedApplications() const override { return m_applications; }
    std::optional<ApplicationInfo> applicationAt(const QString &path) const override;
    QString configHome() const override;
    QString homeDirectory() const override { return m_home; }

private:
    QList<ApplicationInfo> m_applications;
    QString m_home = QStringLiteral("/nonexistent/fake-home");
    QString m_configHome;
};
