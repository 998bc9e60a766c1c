#include "platform/testing/FakeApplicationDirectory.h"

ApplicationInfo FakeApplicationDirectory::install(const QString &bundleID, ApplicationInfo info) {
    uninstall(bundleID);
    info.bundleID = bundleID;
    if (info.path.isEmpty())
        info.path = QStringLiteral("/fake/applications/%1.desktop").arg(bundleID);
    if (info.displayName.isEmpty())
        info.displayName = bundleID;
    if (info.exec.isEmpty())
        info.exec = bundleID + QStringLiteral(" %U");
    m_applications.append(info);
    return info;
}

void FakeApplicationDirectory::uninstall(const QString &bundleID) {
    m_applications.removeIf([&](const ApplicationInfo &application) {
        return application.bundleID.compare(bundleID, Qt::CaseInsensitive) == 0;
    });
}

std::optional<ApplicationInfo>
FakeApplicationDirectory::application(const QString &bundleID) const {
    if (bundleID.isEmpty())
        return std::nullopt;
    for (const ApplicationInfo &application : m_applications)
        if (application.bundleID.compare(bundleID, Qt::CaseInsensitive) == 0)
            return application;
    return std::nullopt;
}

std::optional<ApplicationInfo> FakeApplicationDirectory::applicationAt(const QString &path) const {
    for (const ApplicationInfo &application : m_applications)
        if (application.path == path)
            return application;
    return std::nullopt;
}

QString FakeApplicationDirectory::configHome() const {
    return m_configHome.isEmpty() ? m_home + QStringLiteral("/.config") : m_configHome;
}
