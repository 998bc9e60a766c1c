#pragma once

#include "platform/Workspace.h"

#include <QList>
#include <QStringList>

// Records what would be opened and beeps; failures are decided per application by the test.
class FakeWorkspace final : public Workspace {
public:
    struct Opening {
        QString link;
        QString bundleID; // of the application it was opened with

        bool operator==(const Opening &) const = default;
    };

    // Reports the opening at index i as started with process id firstProcessID + i, at once,
    // unless the application is activated without a process of its own (activateWithoutProcess).
    static constexpr qint64 firstProcessID = 1000;

    void open(const QString &link, const ApplicationInfo &application, FailureHandler onFailure,
              StartHandler onStarted = {}) override;
    std::optional<ApplicationInfo> defaultApplication(const QString &scheme) const override;
    std::optional<ApplicationInfo>
    defaultApplicationForType(const QString &contentType) const override;
    QList<ApplicationInfo> applicationsForScheme(const QString &scheme) const override;
    void beep() override { ++m_beeps; }

    // Opening with this application reports `errorText` to the caller, at once.
    void failOpeningWith(const QString &bundleID, const QString &errorText);
    // Opening with this application starts no program that could be known (D-Bus activation).
    void activateWithoutProcess(const QString &bundleID) { m_activated.append(bundleID); }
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
    QStringList m_activated;
    QList<std::pair<QString, ApplicationInfo>> m_defaults;
    QList<std::pair<QString, ApplicationInfo>> m_typeDefaults;
    QList<std::pair<QString, ApplicationInfo>> m_registered;
    int m_beeps = 0;
};
