#include "settings/RuleListEdits.h"

#include "links/LinkParsing.h"
#include "model/WebHost.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

namespace {

// Letters beyond ASCII percent-encoded, as a browser's address bar hands them over; the rest of
// the text, spaces included, stays for the strict reading to judge.
QString withNonAsciiEncoded(const QString &text) {
    QString encoded;
    for (const char byte : text.toUtf8()) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            encoded += QLatin1Char(byte);
        else
            encoded += QStringLiteral("%%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

// The host as the browser visits it, which is what rules match: "b%C3%BCcher.test" is
// bücher.test, and an IP address is written in the one form rules compare ("0x7f.1" is
// 127.0.0.1, "[0:0::1]" is [::1]). A domain keeps the letters it was typed with.
QString testedHost(const QString &testedText) {
    const std::optional<Link> link = LinkParsing::strictURL(withNonAsciiEncoded(testedText));
    if (!link || link->host.isEmpty())
        return RuleListEdits::placeholderHost();
    const QString visited = link->webHost();
    return WebHost::isAddress(visited) ? visited : link->decodedHost();
}

} // namespace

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
    rule.pattern = testedHost(testedText);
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
