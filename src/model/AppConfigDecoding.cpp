#include "model/AppConfig.h"

#include <QSet>
#include <QStringList>
#include <QUuid>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

// Reading a hand-written "config.json": every key is read in a fixed order and the first fault
// ends the reading with one message that says where it is.

namespace {

using Json = nlohmann::json;

struct DecodingFailure {
    QString message;
};

QString newIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// A coding path as text: "targets[1].browserBundleID".
QString keyPath(const QString &path, const char *key) {
    return path.isEmpty() ? QString::fromLatin1(key) : path + QLatin1Char('.') + QLatin1String(key);
}

QString indexPath(const QString &path, std::size_t index) {
    return path + QStringLiteral("[%1]").arg(index);
}

QString located(const QString &path) {
    return path.isEmpty() ? QStringLiteral("(top level)") : path;
}

[[noreturn]] void failTypeMismatch(const QString &path, const QString &expected) {
    throw DecodingFailure{located(path) + QStringLiteral(": expected ") + expected};
}

[[noreturn]] void failValueMissing(const QString &path, const QString &expected) {
    throw DecodingFailure{located(path) + QStringLiteral(": expected ") + expected +
                          QStringLiteral(" but found null")};
}

[[noreturn]] void failKeyMissing(const QString &path, const char *key) {
    throw DecodingFailure{keyPath(path, key) + QStringLiteral(": required key is missing")};
}

[[noreturn]] void failData(const QString &path, const QString &description) {
    throw DecodingFailure{located(path) + QStringLiteral(": ") + description};
}

QString jsonText(const Json &value) {
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// One JSON object being read, with its path. Absent and null keys read as "no value".
class ObjectReader {
public:
    ObjectReader(const Json &object, QString path) : m_object(object), m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    QString pathOf(const char *key) const { return keyPath(m_path, key); }

    const Json *value(const char *key) const {
        const auto found = m_object.find(key);
        if (found == m_object.end() || found->is_null()) {
            return nullptr;
        }
        return &*found;
    }

    std::optional<bool> optionalBool(const char *key) const {
        const Json *found = value(key);
        if (!found) {
            return std::nullopt;
        }
        if (!found->is_boolean()) {
            failTypeMismatch(pathOf(key), QStringLiteral("Bool"));
        }
        return found->get<bool>();
    }

    std::optional<QString> optionalString(const char *key) const {
        const Json *found = value(key);
        if (!found) {
            return std::nullopt;
        }
        if (!found->is_string()) {
            failTypeMismatch(pathOf(key), QStringLiteral("String"));
        }
        return QString::fromStdString(found->get_ref<const std::string &>());
    }

    QString requiredString(const char *key) const {
        const auto found = m_object.find(key);
        if (found == m_object.end()) {
            failKeyMissing(m_path, key);
        }
        if (found->is_null()) {
            failValueMissing(pathOf(key), QStringLiteral("String"));
        }
        return *optionalString(key);
    }

    std::optional<double> optionalDouble(const char *key) const {
        const Json *found = value(key);
        if (!found) {
            return std::nullopt;
        }
        if (!found->is_number()) {
            failTypeMismatch(pathOf(key), QStringLiteral("Double"));
        }
        return found->get<double>();
    }

    // A whole number within [minimum, maximum]; a fraction or a value out of range is a data
    // error. A float that holds a whole number, such as 2.0, is that number.
    std::optional<std::int64_t> optionalInteger(const char *key, const QString &typeName,
                                                std::int64_t minimum, std::int64_t maximum) const {
        const Json *found = value(key);
        if (!found) {
            return std::nullopt;
        }
        if (!found->is_number()) {
            failTypeMismatch(pathOf(key), typeName);
        }
        const auto result = wholeNumber(*found, minimum, maximum);
        if (!result) {
            failData(
                pathOf(key),
                QStringLiteral("the number %1 does not fit in %2").arg(jsonText(*found), typeName));
        }
        return result;
    }

private:
    static std::optional<std::int64_t> wholeNumber(const Json &number, std::int64_t minimum,
                                                   std::int64_t maximum) {
        if (number.is_number_unsigned()) {
            const auto value = number.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(maximum)) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(value);
        }
        if (number.is_number_integer()) {
            const auto value = number.get<std::int64_t>();
            if (value < minimum || value > maximum) {
                return std::nullopt;
            }
            return value;
        }
        const double value = number.get<double>();
        // 2^63 is the first double past the int64 range; the lower bound -2^63 is exact.
        constexpr double pastInt64 = 9223372036854775808.0;
        if (!std::isfinite(value) || std::trunc(value) != value || value < -pastInt64 ||
            value >= pastInt64) {
            return std::nullopt;
        }
        const auto whole = static_cast<std::int64_t>(value);
        if (whole < minimum || whole > maximum) {
            return std::nullopt;
        }
        return whole;
    }

    const Json &m_object;
    QString m_path;
};

// Case names must match exactly; any other text names the value and the accepted names.
template <typename Enum, typename Lookup>
Enum enumerationValue(const Json &value, const QString &path, Lookup named,
                      const QStringList &caseNames) {
    if (!value.is_string()) {
        failTypeMismatch(path, QStringLiteral("String"));
    }
    const QString text = QString::fromStdString(value.get_ref<const std::string &>());
    const std::optional<Enum> result = named(text);
    if (!result) {
        failData(path, QStringLiteral("%1 is not one of %2")
                           .arg(jsonText(value), caseNames.join(QStringLiteral(", "))));
    }
    return *result;
}

const Json *optionalArray(const ObjectReader &reader, const char *key) {
    const Json *found = reader.value(key);
    if (found && !found->is_array()) {
        failTypeMismatch(reader.pathOf(key), QStringLiteral("Array"));
    }
    return found;
}

const Json &objectElement(const Json &element, const QString &path) {
    if (element.is_null()) {
        failValueMissing(path, QStringLiteral("Object"));
    }
    if (!element.is_object()) {
        failTypeMismatch(path, QStringLiteral("Object"));
    }
    return element;
}

class ConfigReader {
public:
    AppConfig readConfig(const Json &root) {
        if (!root.is_object()) {
            failTypeMismatch(QString(), QStringLiteral("Object"));
        }
        const ObjectReader reader(root, QString());
        AppConfig config;
        config.version = reader
                             .optionalInteger("version", QStringLiteral("Int"),
                                              std::numeric_limits<std::int64_t>::min(),
                                              std::numeric_limits<std::int64_t>::max())
                             .value_or(config.version);
        config.alwaysAsk = reader.optionalBool("alwaysAsk").value_or(config.alwaysAsk);
        config.pickerPaused = reader.optionalBool("pickerPaused").value_or(config.pickerPaused);
        config.launchAtLogin = reader.optionalBool("launchAtLogin").value_or(config.launchAtLogin);
        config.openFallbackOnCancel =
            reader.optionalBool("openFallbackOnCancel").value_or(config.openFallbackOnCancel);
        config.pickerScale = reader.optionalDouble("pickerScale").value_or(config.pickerScale);
        if (const Json *control = reader.value("copyLinkControl")) {
            config.copyLinkControl = enumerationValue<CopyLinkControl>(
                *control, reader.pathOf("copyLinkControl"), copyLinkControlNamed,
                {QStringLiteral("none"), QStringLiteral("centerButton"),
                 QStringLiteral("wheelSlice")});
        }
        config.plainTextHotkeyEnabled =
            reader.optionalBool("plainTextHotkeyEnabled").value_or(config.plainTextHotkeyEnabled);
        if (const Json *hotkey = reader.value("plainTextHotkey")) {
            config.plainTextHotkey = readHotkey(*hotkey, reader.pathOf("plainTextHotkey"));
        }
        config.fallbackTargetID = reader.optionalString("fallbackTargetID");
        if (const Json *targets = optionalArray(reader, "targets")) {
            for (std::size_t index = 0; index < targets->size(); ++index) {
                config.targets.append(
                    readTarget((*targets)[index], indexPath(reader.pathOf("targets"), index)));
            }
        }
        if (const Json *rules = optionalArray(reader, "rules")) {
            for (std::size_t index = 0; index < rules->size(); ++index) {
                config.rules.append(
                    readRule((*rules)[index], indexPath(reader.pathOf("rules"), index)));
            }
        }
        return config;
    }

    bool generatedIdentifiers() const { return m_generatedIdentifiers; }

    // Gives every empty or repeated id a new one; the first holder of an id keeps it.
    template <typename Record> void makeIdentifiersUnique(QList<Record> &records) {
        QSet<QString> seen;
        for (Record &record : records) {
            if (record.id.isEmpty() || seen.contains(record.id)) {
                record.id = generatedIdentifier();
            }
            seen.insert(record.id);
        }
    }

private:
    QString generatedIdentifier() {
        m_generatedIdentifiers = true;
        return newIdentifier();
    }

    HotkeyShortcut readHotkey(const Json &value, const QString &path) {
        if (!value.is_object()) {
            failTypeMismatch(path, QStringLiteral("Object"));
        }
        const ObjectReader reader(value, path);
        HotkeyShortcut shortcut;
        shortcut.keyCode = static_cast<std::uint16_t>(
            reader.optionalInteger("keyCode", QStringLiteral("UInt16"), 0, 65535)
                .value_or(shortcut.keyCode));
        if (const Json *modifiers = optionalArray(reader, "modifiers")) {
            QList<HotkeyModifier> read;
            for (std::size_t index = 0; index < modifiers->size(); ++index) {
                const Json &element = (*modifiers)[index];
                const QString elementPath = indexPath(reader.pathOf("modifiers"), index);
                if (element.is_null()) {
                    failValueMissing(elementPath, QStringLiteral("String"));
                }
                read.append(enumerationValue<HotkeyModifier>(
                    element, elementPath, hotkeyModifierNamed,
                    {QStringLiteral("control"), QStringLiteral("option"), QStringLiteral("shift"),
                     QStringLiteral("command")}));
            }
            shortcut.modifiers = read;
        }
        shortcut.modifiers = normalized(shortcut.modifiers);
        return shortcut;
    }

    BrowserTarget readTarget(const Json &value, const QString &path) {
        const ObjectReader reader(objectElement(value, path), path);
        BrowserTarget target;
        target.browserBundleID = reader.requiredString("browserBundleID").trimmed();
        target.profileDirectory = nonEmpty(reader.optionalString("profileDirectory"));
        const std::optional<QString> kindName = reader.optionalString("kind");
        const std::optional<TargetKind> kind =
            kindName ? targetKindNamed(*kindName) : std::optional<TargetKind>();
        target.kind = kind ? *kind : derivedKind(target);
        const std::optional<QString> id = reader.optionalString("id");
        target.id = id ? *id : generatedIdentifier();
        target.name = reader.optionalString("name").value_or(target.browserBundleID);
        target.customIconPath = nonEmpty(reader.optionalString("customIconPath"));
        target.isEnabled = reader.optionalBool("isEnabled").value_or(target.isEnabled);
        target.shortLabel = reader.optionalString("shortLabel");
        target.opensPrivately =
            reader.optionalBool("opensPrivately").value_or(target.opensPrivately);
        return target;
    }

    RoutingRule readRule(const Json &value, const QString &path) {
        const ObjectReader reader(objectElement(value, path), path);
        RoutingRule rule;
        const std::optional<QString> id = reader.optionalString("id");
        rule.id = id ? *id : generatedIdentifier();
        rule.pattern = reader.requiredString("pattern");
        rule.targetID = reader.requiredString("targetID");
        rule.isEnabled = reader.optionalBool("isEnabled").value_or(rule.isEnabled);
        rule.note = reader.optionalString("note");
        return rule;
    }

    static std::optional<QString> nonEmpty(std::optional<QString> text) {
        if (text && text->isEmpty()) {
            return std::nullopt;
        }
        return text;
    }

    static TargetKind derivedKind(const BrowserTarget &target) {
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

    bool m_generatedIdentifiers = false;
};

double clampedPickerScale(double scale) {
    if (!std::isfinite(scale)) {
        return 1.0;
    }
    return std::min(std::max(scale, 0.6), 1.6);
}

} // namespace

AppConfig::Decoded AppConfig::decode(const QByteArray &data) {
    Json root;
    try {
        root = Json::parse(data.cbegin(), data.cend());
    } catch (const Json::exception &) {
        return {std::nullopt, {QStringLiteral("The file is not valid JSON")}, false};
    }

    ConfigReader reader;
    AppConfig config;
    try {
        config = reader.readConfig(root);
    } catch (const DecodingFailure &failure) {
        return {std::nullopt, {failure.message}, false};
    }

    config.pickerScale = clampedPickerScale(config.pickerScale);
    config.plainTextHotkey.modifiers = normalized(config.plainTextHotkey.modifiers);
    reader.makeIdentifiersUnique(config.targets);
    reader.makeIdentifiersUnique(config.rules);

    if (config.version < 2) {
        config.openFallbackOnCancel = false;
    }
    config.version = std::max<std::int64_t>(config.version, 2);
    return {config, {}, reader.generatedIdentifiers()};
}
