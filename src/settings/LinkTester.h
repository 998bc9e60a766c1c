#pragma once

#include "model/AppConfig.h"

#include <QString>
#include <optional>

// What the Rules pane's "Test a link" card says about a typed link: the sentence, its symbol, and
// whether a rule takes the link (shown in the accent colour).
struct RuleVerdict {
    QString text;
    QString symbol;
    bool isRuleMatch = false;

    bool operator==(const RuleVerdict &) const = default;
};

namespace LinkTester {

// The verdict of `typedText` under `config`, from the routing decision that live links go
// through. The text is trimmed and given "https://" when it has no "://" and names no host as it
// stands ("https:a.test/x" does); unlike live intake, no
// scheme is refused and no changed file is reloaded first. None for a blank text.
// `safeFallbackName` names the browser that takes links when there is no target at all.
std::optional<RuleVerdict> verdict(const QString &typedText, const AppConfig &config,
                                   const QString &safeFallbackName);

} // namespace LinkTester
