#pragma once

#include "model/AppConfig.h"

#include <QList>
#include <QString>
#include <optional>

// What the rule list and the rule editor show of a rule, read from the live configuration.
namespace RuleTexts {

// The rule with this id, or a blank enabled rule of that id when it is gone.
RoutingRule rule(const AppConfig &config, const QString &ruleID);

// The pattern as stored, or "(empty pattern)".
QString patternText(const RoutingRule &rule);

// The name of the rule's target, shown or hidden; none when no target has its id.
std::optional<QString> targetName(const AppConfig &config, const RoutingRule &rule);
QString missingTargetText();

// The host a typed pattern stands for, when it differs from the pattern beyond letter case and
// surrounding spaces and tabs (a pasted link, a port, a path, trailing dots...).
std::optional<QString> hostCaption(const QString &pattern);

// One entry of the editor's "Open in" choice.
struct TargetChoice {
    QString title;
    QString targetID;
    bool operator==(const TargetChoice &) const = default;
};
// "Choose a target…" first while the rule's target is missing, then every target in order,
// hidden ones marked " (hidden)".
QList<TargetChoice> targetChoices(const AppConfig &config, const RoutingRule &rule);

// Whether the rule's target exists and is hidden: such a rule never takes a link.
bool pointsAtHiddenTarget(const AppConfig &config, const RoutingRule &rule);
QString hiddenTargetWarning();

} // namespace RuleTexts
