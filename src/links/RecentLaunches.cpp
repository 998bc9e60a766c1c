#include "links/RecentLaunches.h"

#include <algorithm>

bool RecentLaunches::cameBack(const QString &link, const QString &destination, Clock::TimePoint now,
                              const QList<qint64> &senderLineage) {
    forgetBefore(now);
    if (senderLineage.isEmpty())
        return false;
    const auto ofTheLink = [&](const Launch &launch) { return launch.link == link; };
    // Any program started for the link counts: the safe fallback's, handing it back, brings it
    // to the link's own target again.
    const bool fromAStartedProgram =
        std::any_of(m_launches.begin(), m_launches.end(), [&](const Launch &launch) {
            return ofTheLink(launch) &&
                   std::any_of(launch.processes.begin(), launch.processes.end(),
                               [&](qint64 process) { return senderLineage.contains(process); });
        });
    return std::any_of(m_launches.begin(), m_launches.end(), [&](const Launch &launch) {
        return ofTheLink(launch) && launch.destination == destination &&
               (fromAStartedProgram || launch.processes.isEmpty());
    });
}

void RecentLaunches::note(const QString &link, const QString &destination, Clock::TimePoint now) {
    forgetBefore(now);
    m_launches.push_back({link, destination, now});
}

void RecentLaunches::started(const QString &link, qint64 process) {
    const auto latest = std::find_if(m_launches.rbegin(), m_launches.rend(),
                                     [&](const Launch &launch) { return launch.link == link; });
    if (latest != m_launches.rend())
        latest->processes.append(process);
}

void RecentLaunches::forgetBefore(Clock::TimePoint now) {
    while (!m_launches.empty() && now - m_launches.front().at > returnWindow)
        m_launches.pop_front();
}
