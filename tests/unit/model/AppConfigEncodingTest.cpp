/*
 * Checks that AppConfig::encodedData writes a configuration as pretty-printed JSON bytes, or
 * returns nullopt when a value cannot be written. Round trips through AppConfig::decode must give
 * back an equal configuration, and for the full configuration the same bytes.
 * nlohmann::ordered_json parses the output with its key order intact, so the sorting of keys can
 * be checked.
 */
#include "model/AppConfig.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

// Every field away from its default, every optional text present, texts that need escaping.
AppConfig fullConfig() {
    // The name holds quotes, a dash and accented letters. The note holds a line break, a tab, a
    // backslash and a slash, so writing and rereading must handle escapes.
    AppConfig config;
    config.version = 3;
    config.alwaysAsk = false;
    config.pickerPaused = true;
    config.launchAtLogin = true;
    config.openFallbackOnCancel = true;
    config.pickerScale = 1.1;
    config.copyLinkControl = CopyLinkControl::wheelSlice;
    config.plainTextHotkeyEnabled = false;
    config.plainTextHotkey = {40, {HotkeyModifier::shift, HotkeyModifier::command}};
    config.fallbackTargetID = QStringLiteral("B");
    config.targets = {
        {QStringLiteral("A"), QStringLiteral("Chrome \"Work\" – ünï"), TargetKind::chromeProfile,
         QStringLiteral("Profile 1"), QStringLiteral("com.google.Chrome"),
         QStringLiteral("~/Pictures/icons/work.png"), false, QString(QLatin1String("")), true},
        {QStringLiteral("B"), QStringLiteral("Safari"), TargetKind::browser, std::nullopt,
         QStringLiteral("com.apple.Safari"), std::nullopt, true, std::nullopt, false},
    };
    config.rules = {
        {QStringLiteral("R1"), QStringLiteral("https://*.a.test/path?q#f"), QStringLiteral("A"),
         false, QStringLiteral("line\nbreak\ttab \\ back/slash")},
        {QStringLiteral("R2"), QStringLiteral("b.test"), QStringLiteral("B"), true, std::nullopt},
    };
    return config;
}

// ordered_json keeps members in parse order, so items() yields keys as the file lists them. Plain
// nlohmann::json would sort them itself and make the check below pass trivially.
std::vector<std::string> keysInFileOrder(const nlohmann::ordered_json &object) {
    std::vector<std::string> keys;
    for (const auto &item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

std::vector<std::string> sorted(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(AppConfigEncoding, AFullConfigurationRoundTripsByteForByte) {
    const std::optional<QByteArray> written = fullConfig().encodedData();
    ASSERT_TRUE(written);
    const AppConfig::Decoded reread = AppConfig::decode(*written);
    ASSERT_TRUE(reread) << reread.error.message.toStdString();
    EXPECT_EQ(*reread.config, fullConfig());
    // Encoding the reread config must reproduce the written bytes exactly, so the output depends
    // only on the configuration's content.
    EXPECT_EQ(reread.config->encodedData(), written);
}

TEST(AppConfigEncoding, TheDefaultConfigurationReadsBackEqual) {
    const std::optional<QByteArray> written = AppConfig::defaultConfig().encodedData();
    ASSERT_TRUE(written);
    EXPECT_EQ(AppConfig::decode(*written).config, AppConfig::defaultConfig());
}

// The output ends in exactly one line feed. More than twenty line breaks show it is
// pretty-printed, and a slash is not escaped as "\/".
TEST(AppConfigEncoding, WritesReadablePrettyJsonWithOneTrailingLineFeed) {
    const QByteArray written = *fullConfig().encodedData();
    EXPECT_TRUE(written.endsWith("}\n"));
    EXPECT_FALSE(written.endsWith("\n\n"));
    EXPECT_GT(written.count('\n'), 20);
    EXPECT_TRUE(written.contains("\"~/Pictures/icons/work.png\""));
    EXPECT_FALSE(written.contains("\\/"));
    EXPECT_TRUE(written.contains("\"wheelSlice\""));
    EXPECT_TRUE(written.contains("\"chromeProfile\""));
}

TEST(AppConfigEncoding, KeysAreSortedAtEveryLevel) {
    const auto file = nlohmann::ordered_json::parse(fullConfig().encodedData()->toStdString());
    const std::vector<std::string> topLevel = keysInFileOrder(file);
    EXPECT_EQ(topLevel, sorted(topLevel));
    // Twelve top-level keys means every field is written, even one left at its default. A target
    // has nine keys and a rule five.
    EXPECT_EQ(topLevel.size(), 12u);
    for (const auto *object : {&file["targets"][0], &file["rules"][0], &file["plainTextHotkey"]}) {
        const std::vector<std::string> keys = keysInFileOrder(*object);
        EXPECT_EQ(keys, sorted(keys));
    }
    EXPECT_EQ(file["targets"][0].size(), 9u);
    EXPECT_EQ(file["rules"][0].size(), 5u);
}

// With fallbackTargetID reset, no "null" appears anywhere: each absent optional is left out, never
// written as null.
TEST(AppConfigEncoding, AbsentOptionalFieldsAreLeftOutNeverNull) {
    AppConfig config = fullConfig();
    config.fallbackTargetID.reset();
    const QByteArray written = *config.encodedData();
    EXPECT_FALSE(written.contains("null"));
    const auto file = nlohmann::json::parse(written.toStdString());
    EXPECT_FALSE(file.contains("fallbackTargetID"));
    const auto &safari = file["targets"][1];
    EXPECT_FALSE(safari.contains("profileDirectory"));
    EXPECT_FALSE(safari.contains("customIconPath"));
    EXPECT_FALSE(safari.contains("shortLabel"));
    EXPECT_FALSE(file["rules"][1].contains("note"));
    // An empty text that is kept as written is still written.
    EXPECT_EQ(file["targets"][0]["shortLabel"], "");
}

// The duplicate command is dropped, and control is written before command whatever order was set.
TEST(AppConfigEncoding, ModifiersAreWrittenNormalised) {
    AppConfig config;
    config.plainTextHotkey.modifiers = {HotkeyModifier::command, HotkeyModifier::control,
                                        HotkeyModifier::command};
    const auto file = nlohmann::json::parse(config.encodedData()->toStdString());
    EXPECT_EQ(file["plainTextHotkey"]["modifiers"], nlohmann::json({"control", "command"}));
}

// JSON has no NaN or infinity, so encoding fails rather than writing something decode would not
// read back as the scale.
TEST(AppConfigEncoding, ANonFiniteScaleFailsInsteadOfWritingNull) {
    for (double scale :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        AppConfig config;
        config.pickerScale = scale;
        EXPECT_EQ(config.encodedData(), std::nullopt) << scale;
    }
}

} // namespace
