#include "model/ChromiumProfile.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// The deepest value parseLocalState looks at is a profile's field: top level, "profile",
// "info_cache", the folder's object, then the field. Objects and lists below are dropped while
// parsing, so a hostile file of deeply nested values costs neither memory nor time.
constexpr int deepestKeptContainer = 3;

Json parseShallow(const QByteArray &bytes) {
    const auto keepShallow = [](int depth, Json::parse_event_t event, Json &) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        return !opens || depth <= deepestKeptContainer;
    };
    try {
        return Json::parse(bytes.constBegin(), bytes.constEnd(), keepShallow,
                           /*allow_exceptions=*/false);
    } catch (const Json::exception &) {
        return Json::value_t::discarded;
    }
}

const Json *member(const Json &object, const char *key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool isTrue(const Json &object, const char *key) {
    const Json *value = member(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

QString displayName(const Json &info, const QString &directory) {
    for (const char *key : {"name", "gaia_given_name", "gaia_name"}) {
        const Json *value = member(info, key);
        if (!value || !value->is_string())
            continue;
        const QString name = QString::fromStdString(value->get<std::string>()).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return directory;
}

// "profiles_order" when it is a list of texts only.
std::optional<QStringList> profilesOrder(const Json &profile) {
    const Json *order = member(profile, "profiles_order");
    if (!order || !order->is_array())
        return std::nullopt;
    QStringList directories;
    for (const Json &element : *order) {
        if (!element.is_string())
            return std::nullopt;
        directories.append(QString::fromStdString(element.get<std::string>()));
    }
    return directories;
}

const QString defaultDirectory = QStringLiteral("Default");

const QCollator &naturalOrder() {
    static const QCollator collator = [] {
        // The C locale compares code points and ignores numeric mode: fall back to English.
        QLocale locale = QLocale::system();
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator collator(locale);
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }();
    return collator;
}

} // namespace

QStringList ChromiumProfile::excludedDirectories() {
    return {QStringLiteral("System Profile"), QStringLiteral("Guest Profile")};
}

QList<ChromiumProfile> ChromiumProfile::parseLocalState(const QByteArray &localState) {
    const Json root = parseShallow(localState);
    const Json *profile = member(root, "profile");
    const Json *infoCache = profile ? member(*profile, "info_cache") : nullptr;
    if (!infoCache || !infoCache->is_object())
        return {};

    const QStringList excluded = excludedDirectories();
    QHash<QString, ChromiumProfile> recorded;
    for (const auto &[key, info] : infoCache->items()) {
        const QString directory = QString::fromStdString(key);
        if (excluded.contains(directory) || !info.is_object() || isTrue(info, "is_ephemeral") ||
            isTrue(info, "is_guest"))
            continue;
        recorded.insert(directory, {displayName(info, directory), directory});
    }

    QList<ChromiumProfile> ordered;
    if (const auto order = profilesOrder(*profile)) {
        for (const QString &directory : *order) {
            if (const auto found = recorded.constFind(directory); found != recorded.constEnd()) {
                ordered.append(*found);
                recorded.erase(found);
            }
        }
    }
    QList<ChromiumProfile> rest = recorded.values();
    std::sort(rest.begin(), rest.end(), &ChromiumProfile::sortsBefore);
    return ordered + rest;
}

bool ChromiumProfile::sortsBefore(const ChromiumProfile &a, const ChromiumProfile &b) {
    if (a.directory == defaultDirectory)
        return b.directory != defaultDirectory;
    if (b.directory == defaultDirectory)
        return false;
    // Folders that differ only in letter case keep a fixed order between them.
    const int natural = naturalOrder().compare(a.directory, b.directory);
    return natural != 0 ? natural < 0 : a.directory < b.directory;
}
