#pragma once

#include "model/AppConfig.h"

// Targets and rules that the Rules pane's tests route through.
namespace RulesTestConfigs {

inline BrowserTarget target(const QString &id, const QString &name, bool shown = true,
                            bool opensPrivately = false) {
    BrowserTarget target;
    target.id = id;
    target.name = name;
    target.browserBundleID = QStringLiteral("org.example.") + id.toLower();
    target.isEnabled = shown;
    target.opensPrivately = opensPrivately;
    return target;
}

inline RoutingRule rule(const QString &id, const QString &pattern, const QString &targetID,
                        bool enabled = true) {
    RoutingRule rule;
    rule.id = id;
    rule.pattern = pattern;
    rule.targetID = targetID;
    rule.isEnabled = enabled;
    return rule;
}

// Firefox and a private Chrome shown, Hidden hidden; rules for each case of the routing.
inline AppConfig routed() {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {
        target(QStringLiteral("FIREFOX"), QStringLiteral("Firefox")),
        target(QStringLiteral("PRIVATE"), QStringLiteral("Chrome Private"), true, true),
        target(QStringLiteral("HIDDEN"), QStringLiteral("Hidden"), false)};
    config.rules = {
        rule(QStringLiteral("R1"), QStringLiteral("rule.example"), QStringLiteral("FIREFOX")),
        rule(QStringLiteral("R2"), QStringLiteral("*.both.example"), QStringLiteral("HIDDEN")),
        rule(QStringLiteral("R3"), QStringLiteral("both.example"), QStringLiteral("PRIVATE")),
        rule(QStringLiteral("R4"), QStringLiteral("hidden.example"), QStringLiteral("HIDDEN")),
        rule(QStringLiteral("R5"), QStringLiteral("https://Pasted.example/some/path"),
             QStringLiteral("PRIVATE")),
        rule(QStringLiteral("R6"), QStringLiteral("off.example"), QStringLiteral("FIREFOX"), false),
        rule(QStringLiteral("R7"), QStringLiteral("gone.example"), QStringLiteral("REMOVED")),
    };
    return config;
}

} // namespace RulesTestConfigs
