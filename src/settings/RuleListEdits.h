#pragma once

#include "model/AppConfig.h"

#include <QList>
#include <QString>
#include <functional>

// The Rules pane's edits of `AppConfig::rules`, each applied to a copy of the configuration that
// ConfigStore::update then compares and publishes. An edit naming a rule that no longer exists
// changes nothing.
namespace RuleListEdits {

// The host a new rule gets when the tested text gives none.
QString placeholderHost();

// A new enabled rule: for the first shown target (else the first target, else none), with the
// host of `testedText` read strictly as typed (a link with a scheme), else the placeholder host.
RoutingRule newRule(const AppConfig &config, const QString &testedText);

// Removes every rule with exactly this id.
void removeRule(AppConfig &config, const QString &ruleID);

// Moves the rules at `fromRows` so that they stand, in their order, before the rule that was at
// `toRow` (or last when `toRow` is the rule count).
void moveRules(AppConfig &config, const QList<int> &fromRows, int toRow);

// Changes the first rule with this id.
void editRule(AppConfig &config, const QString &ruleID,
              const std::function<void(RoutingRule &)> &change);
void setEnabled(AppConfig &config, const QString &ruleID, bool enabled);
void setPattern(AppConfig &config, const QString &ruleID, const QString &pattern);
void setTargetID(AppConfig &config, const QString &ruleID, const QString &targetID);
// An empty text stores no note.
void setNote(AppConfig &config, const QString &ruleID, const QString &note);

} // namespace RuleListEdits
