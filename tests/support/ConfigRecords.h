#pragma once

#include "model/BrowserTarget.h"
#include "model/RoutingRule.h"

// Records of the configurations that end-to-end tests and benchmarks hand to vorlotap.

inline BrowserTarget browserTarget(const QString &id, const QString &name,
                                   const QString &bundleID) {
    BrowserTarget target;
    target.id = id;
    target.name = name;
    target.browserBundleID = bundleID;
    return target;
}

// An enabled rule sending links whose host matches `pattern` to the target `targetID`.
inline RoutingRule routingRule(const QString &id, const QString &pattern, const QString &targetID) {
    RoutingRule rule;
    rule.id = id;
    rule.pattern = pattern;
    rule.targetID = targetID;
    return rule;
}
