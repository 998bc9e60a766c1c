#pragma once

#include "platform/Clock.h"

#include <QString>
#include <chrono>
#include <deque>

// The links Vorlotap handed on in the last few seconds, and where to. A link that arrives again
// within that time for the same place has come back from that launch: a browser entry whose
// program (a wrapper script, say) hands links to the default browser, which is Vorlotap. Sending
// it there again would start the round once more, for ever.
class RecentLaunches {
public:
    // Long enough for a wrapper and xdg-open to hand a link back on a busy machine, short enough
    // that the user's own second click on a link a while later opens it as usual.
    static constexpr std::chrono::seconds returnWindow{5};

    // Whether `link` was handed to `destination` within the return window before `now`.
    bool cameBack(const QString &link, const QString &destination, Clock::TimePoint now);
    // Notes that `link` is handed to `destination` at `now`.
    void note(const QString &link, const QString &destination, Clock::TimePoint now);

private:
    struct Launch {
        QString link;
        QString destination;
        Clock::TimePoint at;
    };

    void forgetBefore(Clock::TimePoint now);

    std::deque<Launch> m_launches; // oldest first
};
