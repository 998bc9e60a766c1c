#include "links/RecentLaunches.h"

#include <algorithm>

bool RecentLaunches::cameBack(const QString &link, const QString &destination,
                              Clock::TimePoint now) {
    forgetBefore(now);
    return std::any_of(m_launches.begin(), m_launches.end(), [&](const Launch &launch) {
        return launch.link == link && launch.destination == destination;
    });
}

void RecentLaunches::note(const QString &link, const QString &destination, Clock::TimePoint now) {
    forgetBefore(now);
    m_launches.push_back({link, destination, now});
}

void RecentLaunches::forgetBefore(Clock::TimePoint now) {
    while (!m_launches.empty() && now - m_launches.front().at > returnWindow)
        m_launches.pop_front();
}
