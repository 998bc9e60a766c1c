#include "model/AppConfig.h"

#include <algorithm>

QList<BrowserTarget> AppConfig::enabledTargets() const {
    QList<BrowserTarget> shown;
    std::copy_if(targets.cbegin(), targets.cend(), std::back_inserter(shown),
                 [](const BrowserTarget &target) { return target.isEnabled; });
    return shown;
}

std::optional<BrowserTarget> AppConfig::target(const QString &id) const {
    const auto found = std::find_if(targets.cbegin(), targets.cend(),
                                    [&](const BrowserTarget &target) { return target.id == id; });
    if (found == targets.cend()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<BrowserTarget> AppConfig::fallbackTarget() const {
    if (fallbackTargetID) {
        if (auto chosen = target(*fallbackTargetID)) {
            return chosen;
        }
    }
    const auto firstWhere = [this](auto predicate) -> std::optional<BrowserTarget> {
        const auto found = std::find_if(targets.cbegin(), targets.cend(), predicate);
        if (found == targets.cend()) {
            return std::nullopt;
        }
        return *found;
    };
    if (auto safari = firstWhere([](const BrowserTarget &target) {
            return target.kind == TargetKind::browser && !target.opensPrivately &&
                   target.browserBundleID == QLatin1String("com.apple.Safari");
        })) {
        return safari;
    }
    if (auto normalWindow =
            firstWhere([](const BrowserTarget &target) { return !target.opensPrivately; })) {
        return normalWindow;
    }
    if (targets.isEmpty()) {
        return std::nullopt;
    }
    return targets.first();
}

void AppConfig::removeTarget(const QString &id) {
    targets.removeIf([&](const BrowserTarget &target) { return target.id == id; });
    rules.removeIf([&](const RoutingRule &rule) { return rule.targetID == id; });
    if (fallbackTargetID == id) {
        fallbackTargetID.reset();
    }
}

void AppConfig::moveTarget(const QString &id, int step) {
    const auto found = std::find_if(targets.cbegin(), targets.cend(),
                                    [&](const BrowserTarget &target) { return target.id == id; });
    if (found == targets.cend())
        return;
    const qsizetype from = found - targets.cbegin();
    const qsizetype to = from + step;
    if (to >= 0 && to < targets.size())
        targets.swapItemsAt(from, to);
}

std::optional<AppConfig::RuleMatch> AppConfig::firstMatchingRule(const QString &host) const {
    const QString normalizedHost = RoutingRule::normalizedHost(host);
    for (const RoutingRule &rule : rules) {
        if (!rule.isEnabled || !RoutingRule::matchesNormalizedHost(normalizedHost, rule.pattern)) {
            continue;
        }
        // Only the first target with the rule's id counts, even when a later one is shown.
        const std::optional<BrowserTarget> ruleTarget = target(rule.targetID);
        if (ruleTarget && ruleTarget->isEnabled) {
            return RuleMatch{rule, *ruleTarget};
        }
    }
    return std::nullopt;
}
