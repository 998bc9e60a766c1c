#include "links/RouteDecision.h"

RouteDecision RouteDecision::open(const BrowserTarget &target,
                                  std::optional<QString> matchedRuleID) {
    RouteDecision decision;
    decision.kind = Kind::open;
    decision.target = target;
    decision.matchedRuleID = std::move(matchedRuleID);
    return decision;
}

RouteDecision RouteDecision::pick(const QList<BrowserTarget> &targets) {
    RouteDecision decision;
    decision.kind = Kind::pick;
    decision.targets = targets;
    return decision;
}

RouteDecision RouteDecision::decide(const Link &link, const AppConfig &config) {
    if (config.pickerPaused) {
        return fallback();
    }
    if (const auto match = config.firstMatchingRule(link.webHost())) {
        return open(match->target, match->rule.id);
    }
    if (config.alwaysAsk) {
        const QList<BrowserTarget> shown = config.enabledTargets();
        return shown.isEmpty() ? fallback() : pick(shown);
    }
    if (const auto fallbackTarget = config.fallbackTarget()) {
        return open(*fallbackTarget, std::nullopt);
    }
    return fallback();
}
