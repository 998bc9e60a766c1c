#include "platform/testing/FakeWorkspace.h"

void FakeWorkspace::open(const QString &link, const ApplicationInfo &application,
                         FailureHandler onFailure, StartHandler onStarted) {
    m_openings.append({link, application.bundleID});
    if (onStarted && !m_activated.contains(application.bundleID))
        onStarted(firstProcessID + m_openings.size() - 1);
    for (const auto &[bundleID, errorText] : m_failures) {
        if (bundleID == application.bundleID && onFailure) {
            onFailure(errorText);
            return;
        }
    }
}

std::optional<ApplicationInfo> FakeWorkspace::defaultApplication(const QString &scheme) const {
    for (const auto &[handledScheme, application] : m_defaults) {
        if (handledScheme == scheme)
            return application;
    }
    return std::nullopt;
}

void FakeWorkspace::failOpeningWith(const QString &bundleID, const QString &errorText) {
    m_failures.append({bundleID, errorText});
}

void FakeWorkspace::setDefaultApplication(const QString &scheme,
                                          const ApplicationInfo &application) {
    m_defaults.append({scheme, application});
}

QList<ApplicationInfo> FakeWorkspace::applicationsForScheme(const QString &scheme) const {
    QList<ApplicationInfo> applications;
    for (const auto &[handledScheme, application] : m_registered) {
        if (handledScheme == scheme)
            applications.append(application);
    }
    return applications;
}

void FakeWorkspace::registerApplication(const QString &scheme, const ApplicationInfo &application) {
    m_registered.append({scheme, application});
}

std::optional<ApplicationInfo>
FakeWorkspace::defaultApplicationForType(const QString &contentType) const {
    for (const auto &[type, application] : m_typeDefaults) {
        if (type == contentType)
            return application;
    }
    return std::nullopt;
}

void FakeWorkspace::setDefaultApplicationForType(const QString &contentType,
                                                 const ApplicationInfo &application) {
    m_typeDefaults.append({contentType, application});
}
