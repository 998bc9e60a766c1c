#pragma once

#include "platform/ApplicationDirectory.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The desktop's own way of opening links with applications, its default handlers and the beep.
// The real one talks to GIO; tests use a double.
class Workspace {
public:
    virtual ~Workspace() = default;

    using FailureHandler = std::function<void(const QString &errorText)>;
    using StartHandler = std::function<void(qint64 processID)>;

    // Asks the desktop to open the link with the application and to activate it. `onFailure`,
    // when given, runs at most once, later on the main thread, with the error's description.
    // `onStarted`, when given, learns the process id of the program started for it, on the main
    // thread; it is not called when the desktop activates the application over D-Bus.
    virtual void open(const QString &link, const ApplicationInfo &application,
                      FailureHandler onFailure, StartHandler onStarted = {}) = 0;
    // The application the desktop would open links of this scheme with, or none.
    virtual std::optional<ApplicationInfo> defaultApplication(const QString &scheme) const = 0;
    // The application the desktop opens files of this content type with ("text/plain"), or none.
    virtual std::optional<ApplicationInfo>
    defaultApplicationForType(const QString &contentType) const = 0;
    // Every application that declares it opens links of this scheme.
    virtual QList<ApplicationInfo> applicationsForScheme(const QString &scheme) const = 0;
    // The system beep.
    virtual void beep() = 0;
};
