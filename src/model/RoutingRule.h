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

    // Hosts and patterns are compared in the spelling browsers send to DNS (see HostSpelling):
    // bücher.test and xn--bcher-kva.test, or a full-width "ａ.test", are one host. The stored
    // pattern itself is never rewritten.
    static QString normalizedHost(const QString &host);
    static QString normalizedPattern(const QString &pattern);
    // Wildcards are matched in linear time; no regular expression is built from a pattern.
    static bool matches(const QString &host, const QString &pattern);
    // The same for a host that has already been through normalizedHost(), as when one link is
    // tried against many rules.
    static bool matchesNormalizedHost(QStringView normalizedHost, const QString &pattern);

    bool operator==(const RoutingRule &) const = default;
};
