#pragma once

#include "platform/Workspace.h"

#include <QList>

// Records what would be opened and beeps; failures are decided per application by the test.
class FakeWorkspace final : public Workspace {
public:
    struct Opening {
        QString link;
        QString bundleID; // of the application it was opened with

        bool operator==(const Opening &) const = default;
    };

    void open(const QString &link, const ApplicationInfo &application,
              FailureHandler onFailure) override;
    std::optional<ApplicationInfo> defaultApplication(const QString &scheme) const override;
    std::optional<ApplicationInfo>
    defaultApplicationForType(const QString &contentType) const override;
    QList<ApplicationInfo> applicationsForScheme(const QString &scheme) const override;
    void beep() override { ++m_beeps; }

    // Opening with this application reports `errorText` to the caller, at once.
    void failOpeningWith(const QString &bundleID, const QString &errorText);
    void setDefaultApplication(const QString &scheme, const ApplicationInfo &application);
    void setDefaultApplicationForType(const QString &contentType,
                                      const ApplicationInfo &application);
    // Declares that the application opens links of this scheme, after those declared before.
    void registerApplication(const QString &scheme, const ApplicationInfo &application);

    const QList<Opening> &openings() const { return m_openings; }
    int beeps() const { return m_beeps; }

private:
    QList<Opening> m_openings;
    QList<std::pair<QString, QString>> m_failures;
    QList<std::pair<QString, ApplicationInfo>> m_defaults;
    QList<std::pair<QString, ApplicationInfo>> m_typeDefaults;
    QList<std::pair<QString, ApplicationInfo>> m_registered;
    int m_beeps = 0;
};
