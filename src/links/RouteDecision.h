#pragma once

#include "links/Link.h"
#include "model/AppConfig.h"
#include "model/BrowserTarget.h"

#include <QList>
#include <QString>
#include <optional>

// What happens to one link: a target opens it, the picker is shown, or the fallback takes it.
// The one routing policy of the app; live routing and the rule tester both use decide().
struct RouteDecision {
    enum class Kind { open, pick, fallback };

    Kind kind = Kind::fallback;
    std::optional<BrowserTarget> target; // open: the target to open
    // open: the rule that sent the link there; none when it is the fallback target because the
    // picker is off.
    std::optional<QString> matchedRuleID;
    QList<BrowserTarget> targets; // pick: the picker's slices, in order

    static RouteDecision open(const BrowserTarget &target, std::optional<QString> matchedRuleID);
    static RouteDecision pick(const QList<BrowserTarget> &targets);
    static RouteDecision fallback() { return {}; }

    // Paused -> fallback; else the first enabled rule with a shown target; else the picker with
    // the shown targets when it is on; else the fallback target.
    static RouteDecision decide(const Link &link, const AppConfig &config);

    bool operator==(const RouteDecision &) const = default;
};
