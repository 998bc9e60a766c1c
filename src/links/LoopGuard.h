#pragma once

#include "platform/ApplicationDirectory.h"

#include <QString>

// Tells the applications that must never be handed a link because it would come straight back
// to Vorlotap: our own desktop entry (in any letter case), an entry whose Exec runs our own
// executable, and the pure dispatchers that only ask the default browser (us) again.
class LoopGuard {
public:
    // `ownExecutable`: the path of the running vorlotap binary.
    LoopGuard(QString ownDesktopID, QString ownExecutable);

    bool leadsBackToUs(const ApplicationInfo &application) const;
    bool isOwnDesktopID(const QString &desktopID) const;

private:
    bool runsUsOrDispatches(const QString &exec) const;

    QString m_ownDesktopID;
    QString m_ownExecutable; // canonical
};
