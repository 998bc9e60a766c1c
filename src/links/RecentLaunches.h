#pragma once

#include "platform/Clock.h"

#include <QList>
#include <QString>
#include <chrono>
#include <deque>

// The links Vorlotap handed on in the last few seconds, where to, and the programs it started for
// them. A link that another program hands over again within that time for the same place, from a
// process that descends from a program started for that link, has come back from that launch: a
// browser entry whose program (a wrapper script, say) hands links to the default browser, which is
// Vorlotap. Sending it there again would start the round once more, for ever. The same link
// handed over by anything else (the user's second click) is no comeback. A launch whose program
// is not known (one the desktop activates) counts any arrival of its link as a comeback.
class RecentLaunches {
public:
    // Long enough for a wrapper and xdg-open to hand a link back on a busy machine, short enough
    // that the user's own second click on a link a while later opens it as usual.
    static constexpr std::chrono::seconds returnWindow{5};

    // Whether `link`, handed over by the first process of `senderLineage` (followed by the
    // processes it comes from), was handed to `destination` within the return window before
    // `now`, and the sender comes from a program started for the link then (or that launch's
    // program is not known).
    bool cameBack(const QString &link, const QString &destination, Clock::TimePoint now,
                  const QList<qint64> &senderLineage);
    // Notes that `link` is handed to `destination` at `now`.
    void note(const QString &link, const QString &destination, Clock::TimePoint now);
    // Notes that the program `process` was started for the latest launch of `link`.
    void started(const QString &link, qint64 process);

private:
    struct Launch {
        QString link;
        QString destination;
        Clock::TimePoint at;
        QList<qint64> processes;
    };

    void forgetBefore(Clock::TimePoint now);

    std::deque<Launch> m_launches; // oldest first
};
