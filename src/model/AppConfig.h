#pragma once

#include "model/BrowserTarget.h"
#include "model/CopyLinkControl.h"
#include "model/HotkeyShortcut.h"
#include "model/RoutingRule.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The error of a configuration file that cannot be decoded: one located message.
struct ConfigDecodingError {
    QString message;

    QString errorDescription() const { return message; }
    bool operator==(const ConfigDecodingError &) const = default;
};

// The whole configuration, kept on disk as "config.json".
struct AppConfig {
    std::int64_t version = 2;
    bool alwaysAsk = true;
    bool pickerPaused = false;
    bool launchAtLogin = false;
    bool openFallbackOnCancel = false;
    double pickerScale = 1.0;
    CopyLinkControl copyLinkControl = CopyLinkControl::centerButton;
    bool plainTextHotkeyEnabled = true;
    HotkeyShortcut plainTextHotkey = HotkeyShortcut::defaultShortcut();
    std::optional<QString> fallbackTargetID;
    QList<BrowserTarget> targets;
    QList<RoutingRule> rules;

    struct Decoded;
    // Reads a hand-written file: defaults, required keys, normalisation and version migration.
    static Decoded decode(const QByteArray &data);
    // Pretty-printed JSON with sorted keys and one trailing line feed; none when a value cannot
    // be represented (a non-finite pickerScale).
    std::optional<QByteArray> encodedData() const;
    static AppConfig defaultConfig() { return {}; }

    // The shown targets, in picker order.
    QList<BrowserTarget> enabledTargets() const;
    std::optional<BrowserTarget> target(const QString &id) const;
    std::optional<BrowserTarget> fallbackTarget() const;
    // Removes the targets with this id, the rules pointing to them and a fallback naming them.
    void removeTarget(const QString &id);
    // Swaps the first target with this id with its neighbour `step` places away (±1); nothing
    // when there is no such target or neighbour.
    void moveTarget(const QString &id, int step);

    struct RuleMatch;
    // The first enabled rule whose pattern takes the host and whose target exists and is shown.
    std::optional<RuleMatch> firstMatchingRule(const QString &host) const;

    bool operator==(const AppConfig &) const = default;
};

struct AppConfig::RuleMatch {
    RoutingRule rule;
    BrowserTarget target;

    bool operator==(const RuleMatch &) const = default;
};

struct AppConfig::Decoded {
    std::optional<AppConfig> config; // set when the file was read
    ConfigDecodingError error;       // why it was not, when config is empty
    // True when targets or rules lacked an id (or repeated one) and were given new ones, so the
    // caller can write the file back once and later reads stay stable.
    bool generatedIdentifiers = false;
    // True when the file gives no "version" or one below 2: it is in an older format, which the
    // caller writes back once in the current one.
    bool olderFormat = false;

    explicit operator bool() const { return config.has_value(); }
};
