#include "model/AppConfig.h"
#include "model/StableIdentifiers.h"
#include "model/StrictJsonReader.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

// Reading a hand-written "config.json". The text is read in one streaming pass that keeps only
// the values of known keys; once the whole text has proved to be JSON, the keys of each record
// are read in a fixed order and the first fault ends the reading with one message that says
// where it is. A large file never becomes a full JSON tree in memory.

namespace {

// ---- Located messages ----------------------------------------------------------------------

struct DecodingFailure {
    QString message;
};

QString keyPath(const QString &path, std::string_view key) {
    const QLatin1String name(key.data(), qsizetype(key.size()));
    return path.isEmpty() ? QString(name) : path + QLatin1Char('.') + name;
}

QString indexPath(const QString &path, std::size_t index) {
    return path + QStringLiteral("[%1]").arg(index);
}

QString located(const QString &path) {
    return path.isEmpty() ? QStringLiteral("(top level)") : path;
}

QString typeMismatch(const QString &path, const QString &expected) {
    return located(path) + QStringLiteral(": expected ") + expected;
}

QString valueMissing(const QString &path, const QString &expected) {
    return located(path) + QStringLiteral(": expected ") + expected +
           QStringLiteral(" but found null");
}

QString keyMissing(const QString &path, std::string_view key) {
    return keyPath(path, key) + QStringLiteral(": required key is missing");
}

QString dataError(const QString &path, const QString &description) {
    return located(path) + QStringLiteral(": ") + description;
}

// ---- Values kept from the stream ---------------------------------------------------------------

// One JSON value as a record needs it: scalars with their content, containers only by kind.
struct Value {
    enum class Type { null, boolean, integer, unsignedInteger, floating, string, array, object };

    Type type = Type::null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double floating = 0;
    QString text; // a string, or a floating number as written

    bool isNumber() const {
        return type == Type::integer || type == Type::unsignedInteger || type == Type::floating;
    }
    double number() const {
        switch (type) {
        case Type::integer:
            return double(integer);
        case Type::unsignedInteger:
            return double(unsignedInteger);
        default:
            return floating;
        }
    }
    QString numberText() const {
        switch (type) {
        case Type::integer:
            return QString::number(integer);
        case Type::unsignedInteger:
            return QString::number(unsignedInteger);
        default:
            return text;
        }
    }
};

// The keys each record reads, in their reading order.
enum class RecordKind { config, target, rule, hotkey };

constexpr std::array<std::string_view, 12> configKeys{"version",
                                                      "alwaysAsk",
                                                      "pickerPaused",
                                                      "launchAtLogin",
                                                      "openFallbackOnCancel",
                                                      "pickerScale",
                                                      "copyLinkControl",
                                                      "plainTextHotkeyEnabled",
                                                      "plainTextHotkey",
                                                      "fallbackTargetID",
                                                      "targets",
                                                      "rules"};
constexpr std::array<std::string_view, 9> targetKeys{
    "browserBundleID", "profileDirectory", "kind",          "id", "name", "customIconPath",
    "isEnabled",       "shortLabel",       "opensPrivately"};
constexpr std::array<std::string_view, 5> ruleKeys{"id", "pattern", "targetID", "isEnabled",
                                                   "note"};
constexpr std::array<std::string_view, 2> hotkeyKeys{"keyCode", "modifiers"};

enum ConfigKey {
    versionKey,
    alwaysAskKey,
    pickerPausedKey,
    launchAtLoginKey,
    openFallbackOnCancelKey,
    pickerScaleKey,
    copyLinkControlKey,
    plainTextHotkeyEnabledKey,
    plainTextHotkeyKey,
    fallbackTargetIDKey,
    targetsKey,
    rulesKey
};
enum TargetKey {
    bundleIDKey,
    profileDirectoryKey,
    kindKey,
    targetIDKey,
    nameKey,
    customIconPathKey,
    targetEnabledKey,
    shortLabelKey,
    opensPrivatelyKey
};
enum RuleKey { ruleIDKey, patternKey, ruleTargetIDKey, ruleEnabledKey, noteKey };
enum HotkeyKey { keyCodeKey, modifiersKey };

template <std::size_t N>
int keyIndex(const std::array<std::string_view, N> &keys, std::string_view key) {
    for (std::size_t index = 0; index < N; ++index) {
        if (keys[index] == key) {
            return int(index);
        }
    }
    return -1;
}

int keyIndex(RecordKind kind, std::string_view key) {
    switch (kind) {
    case RecordKind::config:
        return keyIndex(configKeys, key);
    case RecordKind::target:
        return keyIndex(targetKeys, key);
    case RecordKind::rule:
        return keyIndex(ruleKeys, key);
    case RecordKind::hotkey:
        return keyIndex(hotkeyKeys, key);
    }
    return -1;
}

// The values of one record's known keys; absent keys stay empty. A repeated key keeps its last
// value, as JSON readers do.
using Fields = std::array<std::optional<Value>, configKeys.size()>;

// ---- Reading the keys of a record in order -----------------------------------------------------

// Reads the fields of one record at `path`. Absent and null values read as "no value". Every
// fault throws DecodingFailure with its located message.
class FieldReader {
public:
    // Where a record sits: a key of the top level, or an element of a list. The text is built
    // only for a message.
    struct Location {
        QString path;
        std::optional<std::size_t> index;

        QString text() const { return index ? indexPath(path, *index) : path; }
    };

    FieldReader(const Fields &fields, Location location, const std::string_view *names)
        : m_fields(fields), m_location(std::move(location)), m_names(names) {}

    QString pathOf(int key) const { return keyPath(m_location.text(), m_names[key]); }

    const Value *value(int key) const {
        const std::optional<Value> &found = m_fields[key];
        if (!found || found->type == Value::Type::null) {
            return nullptr;
        }
        return &*found;
    }

    std::optional<bool> optionalBool(int key) const {
        const Value *found = value(key);
        if (!found) {
            return std::nullopt;
        }
        if (found->type != Value::Type::boolean) {
            throw DecodingFailure{typeMismatch(pathOf(key), QStringLiteral("Bool"))};
        }
        return found->boolean;
    }

    std::optional<QString> optionalString(int key) const {
        const Value *found = value(key);
        if (!found) {
            return std::nullopt;
        }
        if (found->type != Value::Type::string) {
            throw DecodingFailure{typeMismatch(pathOf(key), QStringLiteral("String"))};
        }
        return found->text;
    }

    QString requiredString(int key) const {
        if (!m_fields[key]) {
            throw DecodingFailure{keyMissing(m_location.text(), m_names[key])};
        }
        if (m_fields[key]->type == Value::Type::null) {
            throw DecodingFailure{valueMissing(pathOf(key), QStringLiteral("String"))};
        }
        return *optionalString(key);
    }

    std::optional<double> optionalDouble(int key) const {
        const Value *found = value(key);
        if (!found) {
            return std::nullopt;
        }
        if (!found->isNumber()) {
            throw DecodingFailure{typeMismatch(pathOf(key), QStringLiteral("Double"))};
        }
        return found->number();
    }

    // A whole number within [minimum, maximum]; a fraction or a value out of range is a data
    // error. A float that holds a whole number, such as 2.0, is that number.
    std::optional<std::int64_t> optionalInteger(int key, const QString &typeName,
                                                std::int64_t minimum, std::int64_t maximum) const {
        const Value *found = value(key);
        if (!found) {
            return std::nullopt;
        }
        if (!found->isNumber()) {
            throw DecodingFailure{typeMismatch(pathOf(key), typeName)};
        }
        const auto result = wholeNumber(*found, minimum, maximum);
        if (!result) {
            throw DecodingFailure{
                dataError(pathOf(key), QStringLiteral("the number %1 does not fit in %2")
                                           .arg(found->numberText(), typeName))};
        }
        return result;
    }

    // Present and not null, but of a kind the caller checks itself.
    void requireType(int key, Value::Type type, const QString &typeName) const {
        const Value *found = value(key);
        if (found && found->type != type) {
            throw DecodingFailure{typeMismatch(pathOf(key), typeName)};
        }
    }

private:
    static std::optional<std::int64_t> wholeNumber(const Value &number, std::int64_t minimum,
                                                   std::int64_t maximum) {
        std::int64_t whole = 0;
        if (number.type == Value::Type::unsignedInteger) {
            if (number.unsignedInteger > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            whole = std::int64_t(number.unsignedInteger);
        } else if (number.type == Value::Type::integer) {
            whole = number.integer;
        } else {
            // 2^63 is the first double past the int64 range; the lower bound -2^63 is exact.
            constexpr double pastInt64 = 9223372036854775808.0;
            const double value = number.floating;
            if (!std::isfinite(value) || std::trunc(value) != value || value < -pastInt64 ||
                value >= pastInt64) {
                return std::nullopt;
            }
            whole = std::int64_t(value);
        }
        if (whole < minimum || whole > maximum) {
            return std::nullopt;
        }
        return whole;
    }

    const Fields &m_fields;
    Location m_location;
    const std::string_view *m_names;
};

// Case names must match exactly; any other text names the value and the accepted names.
template <typename Enum, typename Lookup>
Enum enumerationValue(const Value &value, const QString &path, Lookup named,
                      const QStringList &caseNames) {
    if (value.type != Value::Type::string) {
        throw DecodingFailure{typeMismatch(path, QStringLiteral("String"))};
    }
    const std::optional<Enum> result = named(value.text);
    if (!result) {
        throw DecodingFailure{
            dataError(path, QStringLiteral("\"%1\" is not one of %2")
                                .arg(value.text, caseNames.join(QStringLiteral(", "))))};
    }
    return *result;
}

std::optional<QString> nonEmpty(std::optional<QString> text) {
    if (text && text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

TargetKind derivedKind(const BrowserTarget &target) {
    if (!target.profileDirectory) {
        return TargetKind::browser;
    }
    if (target.browserBundleID == QLatin1String("com.brave.Browser")) {
        return TargetKind::braveProfile;
    }
    if (target.browserBundleID == QLatin1String("com.microsoft.edgemac")) {
        return TargetKind::edgeProfile;
    }
    return TargetKind::chromeProfile;
}

// A list of records, or where its first bad element failed.
template <typename Record> struct ListOutcome {
    QList<Record> records;
    std::optional<QString> failure;
};

struct HotkeyOutcome {
    HotkeyShortcut shortcut;
    std::optional<QString> failure;
};

// ---- The streaming pass ------------------------------------------------------------------------

// Records are read as soon as they end; their failures wait, because a syntax fault later in the
// text still decides the message.
class ConfigStream : public JsonEvents {
public:
    void null() override { scalar(Value{}); }
    void boolean(bool value) override {
        Value scalarValue;
        scalarValue.type = Value::Type::boolean;
        scalarValue.boolean = value;
        scalar(std::move(scalarValue));
    }
    void integer(std::int64_t value) override {
        Value scalarValue;
        scalarValue.type = Value::Type::integer;
        scalarValue.integer = value;
        scalar(std::move(scalarValue));
    }
    void unsignedInteger(std::uint64_t value) override {
        Value scalarValue;
        scalarValue.type = Value::Type::unsignedInteger;
        scalarValue.unsignedInteger = value;
        scalar(std::move(scalarValue));
    }
    void floating(double value, std::string_view written) override {
        Value scalarValue;
        scalarValue.type = Value::Type::floating;
        scalarValue.floating = value;
        scalarValue.text = QString::fromLatin1(written.data(), qsizetype(written.size()));
        scalar(std::move(scalarValue));
    }
    void string(std::string_view text) override {
        if (skipping()) {
            return; // no text conversion for values nobody reads
        }
        Value scalarValue;
        scalarValue.type = Value::Type::string;
        scalarValue.text = QString::fromUtf8(text.data(), qsizetype(text.size()));
        scalar(std::move(scalarValue));
    }

    void key(std::string_view name) override {
        if (!skipping()) {
            Frame &frame = m_frames.back();
            frame.currentKey = keyIndex(frame.record, name);
        }
    }

    void startObject() override { startContainer(Value::Type::object); }
    void endObject() override { endContainer(); }
    void startArray() override { startContainer(Value::Type::array); }
    void endArray() override { endContainer(); }

    // After a successful pass: the configuration, or the first failure in reading order.
    AppConfig result() {
        if (!m_rootValue || m_rootValue->type != Value::Type::object) {
            throw DecodingFailure{typeMismatch(QString(), QStringLiteral("Object"))};
        }
        return readConfig();
    }

    // The "version" the file itself gives, before migration; none when absent or null.
    std::optional<std::int64_t> fileVersion() const { return m_fileVersion; }

private:
    // What an open container is to the reader.
    enum class Role { record, targetList, ruleList, modifierList };

    struct Frame {
        Role role = Role::record;
        RecordKind record = RecordKind::config;
        int currentKey = -1;
        std::size_t elementCount = 0; // lists: elements seen so far
        std::size_t index = 0;        // records in a list: their index
        Fields fields;
        std::vector<Value> modifiers;
    };

    bool skipping() const { return m_ignoredDepth > 0; }

    // Where the next value goes: a key of the open record or an element of the open list.
    void scalar(Value value) {
        if (skipping()) {
            return;
        }
        if (m_frames.empty()) {
            m_rootValue = std::move(value);
            return;
        }
        Frame &frame = m_frames.back();
        switch (frame.role) {
        case Role::record:
            if (frame.currentKey >= 0) {
                frame.fields[frame.currentKey] = std::move(value);
            }
            break;
        case Role::targetList:
            elementIsNoRecord(frame, m_targets.failure, value.type, QStringLiteral("targets"));
            break;
        case Role::ruleList:
            elementIsNoRecord(frame, m_rules.failure, value.type, QStringLiteral("rules"));
            break;
        case Role::modifierList:
            frame.modifiers.push_back(std::move(value));
            break;
        }
    }

    void elementIsNoRecord(Frame &list, std::optional<QString> &failure, Value::Type type,
                           const QString &listPath) {
        const QString path = indexPath(listPath, list.elementCount++);
        if (failure) {
            return;
        }
        failure = type == Value::Type::null ? valueMissing(path, QStringLiteral("Object"))
                                            : typeMismatch(path, QStringLiteral("Object"));
    }

    void startContainer(Value::Type type) {
        if (skipping()) {
            ++m_ignoredDepth;
            return;
        }
        Value marker;
        marker.type = type;
        if (m_frames.empty()) {
            m_rootValue = marker;
            if (type == Value::Type::object) {
                pushRecord(RecordKind::config, 0);
            } else {
                ++m_ignoredDepth;
            }
            return;
        }
        Frame &frame = m_frames.back();
        const bool isObject = type == Value::Type::object;
        switch (frame.role) {
        case Role::record: {
            const int key = frame.currentKey;
            if (key < 0) {
                ++m_ignoredDepth;
                return;
            }
            frame.fields[key] = marker;
            const RecordKind kind = frame.record;
            if (kind == RecordKind::config && key == plainTextHotkeyKey && isObject) {
                pushRecord(RecordKind::hotkey, 0);
            } else if (kind == RecordKind::config && key == targetsKey && !isObject) {
                m_targets = {};
                pushList(Role::targetList);
            } else if (kind == RecordKind::config && key == rulesKey && !isObject) {
                m_rules = {};
                pushList(Role::ruleList);
            } else if (kind == RecordKind::hotkey && key == modifiersKey && !isObject) {
                frame.modifiers.clear();
                pushList(Role::modifierList);
            } else {
                ++m_ignoredDepth;
            }
            return;
        }
        case Role::targetList:
        case Role::ruleList: {
            const std::size_t index = frame.elementCount;
            if (!isObject) {
                elementIsNoRecord(
                    frame, frame.role == Role::targetList ? m_targets.failure : m_rules.failure,
                    type,
                    QString::fromLatin1(frame.role == Role::targetList ? "targets" : "rules"));
                ++m_ignoredDepth;
                return;
            }
            ++frame.elementCount;
            pushRecord(frame.role == Role::targetList ? RecordKind::target : RecordKind::rule,
                       index);
            return;
        }
        case Role::modifierList:
            frame.modifiers.push_back(marker);
            ++m_ignoredDepth;
            return;
        }
    }

    void endContainer() {
        if (skipping()) {
            --m_ignoredDepth;
            return;
        }
        finish(m_frames.back());
        m_frames.pop_back();
    }

    void finish(Frame &frame) {
        if (frame.role == Role::modifierList) {
            m_frames[m_frames.size() - 2].modifiers = std::move(frame.modifiers);
            return;
        }
        if (frame.role != Role::record) {
            return; // a finished list of targets or rules
        }
        switch (frame.record) {
        case RecordKind::config:
            m_config = std::move(frame.fields);
            break;
        case RecordKind::hotkey:
            m_hotkey = readHotkey(frame);
            break;
        case RecordKind::target:
            collect(m_targets, frame, QStringLiteral("targets"),
                    [this](const FieldReader &reader) { return readTarget(reader); });
            break;
        case RecordKind::rule:
            collect(m_rules, frame, QStringLiteral("rules"),
                    [this](const FieldReader &reader) { return readRule(reader); });
            break;
        }
    }

    template <typename Record, typename Read>
    void collect(ListOutcome<Record> &list, const Frame &frame, const QString &listPath,
                 Read read) {
        if (list.failure) {
            return; // an earlier element already decided the message
        }
        try {
            list.records.append(
                read(FieldReader(frame.fields, {listPath, frame.index}, namesOf(frame.record))));
        } catch (const DecodingFailure &failure) {
            list.failure = failure.message;
        }
    }

    void pushRecord(RecordKind kind, std::size_t index) {
        Frame &frame = m_frames.emplace_back();
        frame.role = Role::record;
        frame.record = kind;
        frame.index = index;
    }

    void pushList(Role role) { m_frames.emplace_back().role = role; }

    static const std::string_view *namesOf(RecordKind kind) {
        switch (kind) {
        case RecordKind::config:
            return configKeys.data();
        case RecordKind::target:
            return targetKeys.data();
        case RecordKind::rule:
            return ruleKeys.data();
        case RecordKind::hotkey:
            return hotkeyKeys.data();
        }
        return nullptr;
    }

    HotkeyOutcome readHotkey(const Frame &frame) const {
        const FieldReader reader(frame.fields, {QStringLiteral("plainTextHotkey"), std::nullopt},
                                 hotkeyKeys.data());
        HotkeyOutcome outcome;
        try {
            outcome.shortcut.keyCode =
                std::uint16_t(reader.optionalInteger(keyCodeKey, QStringLiteral("UInt16"), 0, 65535)
                                  .value_or(outcome.shortcut.keyCode));
            reader.requireType(modifiersKey, Value::Type::array, QStringLiteral("Array"));
            if (reader.value(modifiersKey)) {
                QList<HotkeyModifier> modifiers;
                for (std::size_t index = 0; index < frame.modifiers.size(); ++index) {
                    const Value &element = frame.modifiers[index];
                    const QString elementPath = indexPath(reader.pathOf(modifiersKey), index);
                    if (element.type == Value::Type::null) {
                        throw DecodingFailure{valueMissing(elementPath, QStringLiteral("String"))};
                    }
                    modifiers.append(enumerationValue<HotkeyModifier>(
                        element, elementPath, hotkeyModifierNamed,
                        {QStringLiteral("control"), QStringLiteral("option"),
                         QStringLiteral("shift"), QStringLiteral("command")}));
                }
                outcome.shortcut.modifiers = modifiers;
            }
            outcome.shortcut.modifiers = normalized(outcome.shortcut.modifiers);
        } catch (const DecodingFailure &failure) {
            outcome.failure = failure.message;
        }
        return outcome;
    }

    BrowserTarget readTarget(const FieldReader &reader) {
        BrowserTarget target;
        target.browserBundleID = reader.requiredString(bundleIDKey).trimmed();
        target.profileDirectory = nonEmpty(reader.optionalString(profileDirectoryKey));
        const std::optional<QString> kindName = reader.optionalString(kindKey);
        const std::optional<TargetKind> kind =
            kindName ? targetKindNamed(*kindName) : std::optional<TargetKind>();
        target.kind = kind ? *kind : derivedKind(target);
        // An absent id stays empty until normalisation gives the target one.
        target.id = reader.optionalString(targetIDKey).value_or(QString());
        target.name = reader.optionalString(nameKey).value_or(target.browserBundleID);
        target.customIconPath = nonEmpty(reader.optionalString(customIconPathKey));
        target.isEnabled = reader.optionalBool(targetEnabledKey).value_or(target.isEnabled);
        target.shortLabel = reader.optionalString(shortLabelKey);
        target.opensPrivately =
            reader.optionalBool(opensPrivatelyKey).value_or(target.opensPrivately);
        return target;
    }

    RoutingRule readRule(const FieldReader &reader) {
        RoutingRule rule;
        rule.id = reader.optionalString(ruleIDKey).value_or(QString());
        rule.pattern = reader.requiredString(patternKey);
        rule.targetID = reader.requiredString(ruleTargetIDKey);
        rule.isEnabled = reader.optionalBool(ruleEnabledKey).value_or(rule.isEnabled);
        rule.note = reader.optionalString(noteKey);
        return rule;
    }

    AppConfig readConfig() {
        const FieldReader reader(m_config, {QString(), std::nullopt}, configKeys.data());
        AppConfig config;
        m_fileVersion = reader.optionalInteger(versionKey, QStringLiteral("Int"),
                                               std::numeric_limits<std::int64_t>::min(),
                                               std::numeric_limits<std::int64_t>::max());
        config.version = m_fileVersion.value_or(config.version);
        config.alwaysAsk = reader.optionalBool(alwaysAskKey).value_or(config.alwaysAsk);
        config.pickerPaused = reader.optionalBool(pickerPausedKey).value_or(config.pickerPaused);
        config.launchAtLogin = reader.optionalBool(launchAtLoginKey).value_or(config.launchAtLogin);
        config.openFallbackOnCancel =
            reader.optionalBool(openFallbackOnCancelKey).value_or(config.openFallbackOnCancel);
        config.pickerScale = reader.optionalDouble(pickerScaleKey).value_or(config.pickerScale);
        if (const Value *control = reader.value(copyLinkControlKey)) {
            config.copyLinkControl = enumerationValue<CopyLinkControl>(
                *control, reader.pathOf(copyLinkControlKey), copyLinkControlNamed,
                {QStringLiteral("none"), QStringLiteral("centerButton"),
                 QStringLiteral("wheelSlice")});
        }
        config.plainTextHotkeyEnabled =
            reader.optionalBool(plainTextHotkeyEnabledKey).value_or(config.plainTextHotkeyEnabled);
        reader.requireType(plainTextHotkeyKey, Value::Type::object, QStringLiteral("Object"));
        if (reader.value(plainTextHotkeyKey)) {
            if (m_hotkey.failure) {
                throw DecodingFailure{*m_hotkey.failure};
            }
            config.plainTextHotkey = m_hotkey.shortcut;
        }
        config.fallbackTargetID = reader.optionalString(fallbackTargetIDKey);
        reader.requireType(targetsKey, Value::Type::array, QStringLiteral("Array"));
        if (reader.value(targetsKey)) {
            if (m_targets.failure) {
                throw DecodingFailure{*m_targets.failure};
            }
            config.targets = std::move(m_targets.records);
        }
        reader.requireType(rulesKey, Value::Type::array, QStringLiteral("Array"));
        if (reader.value(rulesKey)) {
            if (m_rules.failure) {
                throw DecodingFailure{*m_rules.failure};
            }
            config.rules = std::move(m_rules.records);
        }
        return config;
    }

    std::vector<Frame> m_frames;
    int m_ignoredDepth = 0;
    std::optional<Value> m_rootValue;
    Fields m_config;
    HotkeyOutcome m_hotkey;
    ListOutcome<BrowserTarget> m_targets;
    ListOutcome<RoutingRule> m_rules;
    std::optional<std::int64_t> m_fileVersion;
};

double clampedPickerScale(double scale) {
    if (!std::isfinite(scale)) {
        return 1.0;
    }
    return std::min(std::max(scale, 0.6), 1.6);
}

} // namespace

AppConfig::Decoded AppConfig::decode(const QByteArray &data) {
    ConfigStream stream;
    if (!readStrictJson(std::string_view(data.constData(), std::size_t(data.size())), stream)) {
        return {std::nullopt, {QStringLiteral("The file is not valid JSON")}};
    }

    AppConfig config;
    try {
        config = stream.result();
    } catch (const DecodingFailure &failure) {
        return {std::nullopt, {failure.message}};
    }

    config.pickerScale = clampedPickerScale(config.pickerScale);
    config.plainTextHotkey.modifiers = normalized(config.plainTextHotkey.modifiers);
    makeIdentifiersUnique(config.targets);
    makeIdentifiersUnique(config.rules);

    if (config.version < 2) {
        config.openFallbackOnCancel = false;
    }
    config.version = std::max<std::int64_t>(config.version, 2);
    const std::optional<std::int64_t> fileVersion = stream.fileVersion();
    const bool olderFormat = !fileVersion || *fileVersion < 2;
    return {config, {}, olderFormat};
}
