#include "settings/LinkTester.h"

#include "links/LinkParsing.h"
#include "links/RouteDecision.h"

namespace {

QString fallbackName(const AppConfig &config, const QString &safeFallbackName) {
    const std::optional<BrowserTarget> fallback = config.fallbackTarget();
    return fallback ? fallback->name : safeFallbackName;
}

RuleVerdict openVerdict(const RouteDecision &decision, const AppConfig &config) {
    const QString targetName = decision.target ? decision.target->name : QString();
    if (decision.matchedRuleID) {
        for (const RoutingRule &rule : config.rules) {
            if (rule.id == *decision.matchedRuleID)
                return {QStringLiteral("Rule “") + rule.pattern + QStringLiteral("” → opens in ") +
                            targetName,
                        QStringLiteral("checkmark.circle.fill"), true};
        }
    }
    return {QStringLiteral("Corvel is off (“Always show picker” is unchecked) → opens in ") +
                targetName,
            QStringLiteral("arrow.right.circle"), false};
}

} // namespace

namespace LinkTester {

std::optional<RuleVerdict> verdict(const QString &typedText, const AppConfig &config,
                                   const QString &safeFallbackName) {
    QString text = typedText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    std::optional<Link> link = LinkParsing::lenientURL(text);
    if (!text.contains(QLatin1String("://")) && !(link && !link->host.isEmpty())) {
        // A bare host; but "https:a.test/x" already names its host, as it does in a browser.
        text.prepend(QLatin1String("https://"));
        link = LinkParsing::lenientURL(text);
    }
    if (!link || link->host.isEmpty())
        return RuleVerdict{QStringLiteral("That doesn't look like a link."),
                           QStringLiteral("questionmark.circle"), false};

    const RouteDecision decision = RouteDecision::decide(*link, config);
    switch (decision.kind) {
    case RouteDecision::Kind::open:
        return openVerdict(decision, config);
    case RouteDecision::Kind::pick:
        return RuleVerdict{QStringLiteral("No rule matches → shows the corvel"),
                           QStringLiteral("circle.circle"), false};
    case RouteDecision::Kind::fallback:
        break;
    }
    if (config.pickerPaused)
        return RuleVerdict{QStringLiteral("Picker is paused → opens in ") +
                               fallbackName(config, safeFallbackName),
                           QStringLiteral("pause.circle"), false};
    return RuleVerdict{QStringLiteral("No targets shown → opens in ") +
                           fallbackName(config, safeFallbackName),
                       QStringLiteral("arrow.right.circle"), false};
}

} // namespace LinkTester
