#include "settings/RuleTexts.h"

#include "model/HostSpelling.h"

namespace {

// Spaces and tabs only: a line break is not trimmed here.
QString trimmedOfSpacesAndTabs(const QString &text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [&](qsizetype i) { return text[i] == u' ' || text[i] == u'\t'; };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

} // namespace

namespace RuleTexts {

RoutingRule rule(const AppConfig &config, const QString &ruleID) {
    for (const RoutingRule &rule : config.rules) {
        if (rule.id == ruleID)
            return rule;
    }
    RoutingRule blank;
    blank.id = ruleID;
    return blank;
}

QString patternText(const RoutingRule &rule) {
    return rule.pattern.isEmpty() ? QStringLiteral("(empty pattern)") : rule.pattern;
}

std::optional<QString> targetName(const AppConfig &config, const RoutingRule &rule) {
    if (const std::optional<BrowserTarget> target = config.target(rule.targetID))
        return target->name;
    return std::nullopt;
}

QString missingTargetText() {
    return QStringLiteral("Missing target — pick one");
}

std::optional<QString> hostCaption(const QString &pattern) {
    if (pattern.isEmpty())
        return std::nullopt;
    // The host as it reads, not in its "xn--" form: "bücher.test" needs no caption.
    const QString host = HostSpelling::readable(RoutingRule::normalizedPattern(pattern));
    if (host == trimmedOfSpacesAndTabs(pattern.toLower()))
        return std::nullopt;
    return host;
}

QList<TargetChoice> targetChoices(const AppConfig &config, const RoutingRule &rule) {
    QList<TargetChoice> choices;
    if (!config.target(rule.targetID))
        choices.append({QStringLiteral("Choose a target…"), rule.targetID});
    for (const BrowserTarget &target : config.targets)
        choices.append({target.isEnabled ? target.name : target.name + QStringLiteral(" (hidden)"),
                        target.id});
    return choices;
}

bool pointsAtHiddenTarget(const AppConfig &config, const RoutingRule &rule) {
    const std::optional<BrowserTarget> target = config.target(rule.targetID);
    return target && !target->isEnabled;
}

QString hiddenTargetWarning() {
    return QStringLiteral("Hidden targets don't take rule matches; the link shows the corvel "
                          "instead.");
}

} // namespace RuleTexts
