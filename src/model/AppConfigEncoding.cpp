#include "model/AppConfig.h"

#include <cmath>
#include <nlohmann/json.hpp>

// Writing "config.json": every field with its default, absent optional fields left out, keys
// sorted (nlohmann's objects are ordered maps) and slashes written as they are.

namespace {

using Json = nlohmann::json;

std::string utf8(const QString &text) {
    return text.toStdString();
}

void putOptional(Json &object, const char *key, const std::optional<QString> &text) {
    if (text) {
        object[key] = utf8(*text);
    }
}

Json hotkeyJson(const HotkeyShortcut &shortcut) {
    Json modifiers = Json::array();
    for (HotkeyModifier modifier : normalized(shortcut.modifiers)) {
        modifiers.push_back(utf8(caseName(modifier)));
    }
    return Json{{"keyCode", shortcut.keyCode}, {"modifiers", modifiers}};
}

Json targetJson(const BrowserTarget &target) {
    Json object{
        {"browserBundleID", utf8(target.browserBundleID)},
        {"id", utf8(target.id)},
        {"isEnabled", target.isEnabled},
        {"kind", utf8(caseName(target.kind))},
        {"name", utf8(target.name)},
        {"opensPrivately", target.opensPrivately},
    };
    putOptional(object, "customIconPath", target.customIconPath);
    putOptional(object, "profileDirectory", target.profileDirectory);
    putOptional(object, "shortLabel", target.shortLabel);
    return object;
}

Json ruleJson(const RoutingRule &rule) {
    Json object{
        {"id", utf8(rule.id)},
        {"isEnabled", rule.isEnabled},
        {"pattern", utf8(rule.pattern)},
        {"targetID", utf8(rule.targetID)},
    };
    putOptional(object, "note", rule.note);
    return object;
}

} // namespace

std::optional<QByteArray> AppConfig::encodedData() const {
    // JSON has no form for NaN or infinity; writing null would break the next read.
    if (!std::isfinite(pickerScale)) {
        return std::nullopt;
    }
    Json targetList = Json::array();
    for (const BrowserTarget &target : targets) {
        targetList.push_back(targetJson(target));
    }
    Json ruleList = Json::array();
    for (const RoutingRule &rule : rules) {
        ruleList.push_back(ruleJson(rule));
    }
    Json root{
        {"alwaysAsk", alwaysAsk},
        {"copyLinkControl", utf8(caseName(copyLinkControl))},
        {"launchAtLogin", launchAtLogin},
        {"openFallbackOnCancel", openFallbackOnCancel},
        {"pickerPaused", pickerPaused},
        {"pickerScale", pickerScale},
        {"plainTextHotkey", hotkeyJson(plainTextHotkey)},
        {"plainTextHotkeyEnabled", plainTextHotkeyEnabled},
        {"rules", ruleList},
        {"targets", targetList},
        {"version", version},
    };
    putOptional(root, "fallbackTargetID", fallbackTargetID);

    std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    return QByteArray::fromStdString(text);
}
