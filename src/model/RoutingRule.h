#pragma once

#include <QString>
#include <optional>

// One host rule: links whose host matches `pattern` open in the target `targetID`.
struct RoutingRule {
    QString id;
    QString pattern;
    QString targetID;
    bool isEnabled = true;
    std::optional<QString> note;

    static QString normalizedHost(const QString &host);
    static QString normalizedPattern(const QString &pattern);
    // Wildcards are matched in linear time; no regular expression is built from a pattern.
    static bool matches(const QString &host, const QString &pattern);

    bool operator==(const RoutingRule &) const = default;
};
