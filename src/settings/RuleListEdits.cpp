#include "settings/RuleListEdits.h"

#include "links/LinkParsing.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

namespace RuleListEdits {

QString placeholderHost() {
    return QStringLiteral("example.com");
}

RoutingRule newRule(const AppConfig &config, const QString &testedText) {
    RoutingRule rule;
    rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QList<BrowserTarget> shown = config.enabledTargets();
    if (!shown.isEmpty())
        rule.targetID = shown.first().id;
    else if (!config.targets.isEmpty())
        rule.targetID = config.targets.first().id;
    const std::optional<Link> link = LinkParsing::strictURL(testedText);
    rule.pattern = link && !link->host.isEmpty() ? link->host : placeholderHost();
    rule.isEnabled = true;
    return rule;
}

void removeRule(AppConfig &config, const QString &ruleID) {
    config.rules.removeIf([&](const RoutingRule &rule) { return rule.id == ruleID; });
}

void moveRules(AppConfig &config, const QList<int> &fromRows, int toRow) {
    const qsizetype count = config.rules.size();
    QSet<int> moving;
    for (const int row : fromRows) {
        if (row >= 0 && row < count)
            moving.insert(row);
    }
    if (moving.isEmpty())
        return;
    toRow = std::clamp<int>(toRow, 0, int(count));
    QList<RoutingRule> before, moved, after;
    for (int row = 0; row < count; ++row) {
        const RoutingRule &rule = config.rules.at(row);
        if (moving.contains(row))
            moved.append(rule);
        else if (row < toRow)
            before.append(rule);
        else
            after.append(rule);
    }
    config.rules = before + moved + after;
}

void editRule(AppConfig &config, const QString &ruleID,
              const std::function<void(RoutingRule &)> &change) {
    const auto found = std::find_if(config.rules.begin(), config.rules.end(),
                                    [&](const RoutingRule &rule) { return rule.id == ruleID; });
    if (found != config.rules.end())
        change(*found);
}

void setEnabled(AppConfig &config, const QString &ruleID, bool enabled) {
    editRule(config, ruleID, [&](RoutingRule &rule) { rule.isEnabled = enabled; });
}

void setPattern(AppConfig &config, const QString &ruleID, const QString &pattern) {
    editRule(config, ruleID, [&](RoutingRule &rule) { rule.pattern = pattern; });
}

void setTargetID(AppConfig &config, const QString &ruleID, const QString &targetID) {
    editRule(config, ruleID, [&](RoutingRule &rule) { rule.targetID = targetID; });
}

void setNote(AppConfig &config, const QString &ruleID, const QString &note) {
    editRule(config, ruleID, [&](RoutingRule &rule) {
        rule.note = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
    });
}

} // namespace RuleListEdits
