/*
 * Checks that AppConfig::decode turns JSON bytes into either a configuration or one error message,
 * whose path leads to the first fault. Two parameterised suites cover the errors. The first pins
 * the exact wording of type, null and syntax faults. The second only requires that faults in
 * well-typed values name the path and the offending value. The plain tests cover the rest:
 * defaults, ignored unknown keys, trimming, derived target kinds, id assignment, the version
 * upgrade, clamping and modifier normalisation. Every test calls decode and inspects the Decoded
 * result: its truth value, its config, its error and its olderFormat flag.
 */
#include "model/AppConfig.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Decodes a file that the caller expects to succeed. On failure it records a non-fatal failure
// that shows the message, and it returns a default AppConfig, so the caller's own checks still run
// instead of dereferencing an empty optional.
AppConfig decoded(const char *json) {
    const AppConfig::Decoded result = AppConfig::decode(QByteArray(json));
    EXPECT_TRUE(result) << "decoding failed: " << result.error.message.toStdString();
    return result.config.value_or(AppConfig());
}

// Tells an id the decoder made from one copied out of the file. The tests expect made ids to be
// upper-case hexadecimal in 8-4-4-4-12 groups. The static pattern is compiled once and reused by
// every call.
bool isNewIdentifier(const QString &id) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return uuid.match(id).hasMatch();
}

// One row of the error table: a label that PrintTo shows as the case description, the file's
// bytes, and the exact message expected. The bytes are a QByteArray so that a row can hold a zero
// byte.
struct FailingFile {
    const char *what;
    QByteArray json;
    const char *message;
};

// A file that holds a zero byte, which a C string cannot.
QByteArray withZeroByte(const char *before, const char *after) {
    // Appending the char keeps the zero byte, which building from a C string would stop at. For
    // example, withZeroByte("{}", "") is three bytes long.
    return QByteArray(before) + '\0' + QByteArray(after);
}

// gtest finds this overload through lookup in the parameter's namespace, so a failing row is
// reported by its label instead of a raw byte dump.
void PrintTo(const FailingFile &file, std::ostream *out) {
    *out << file.what;
}

class AppConfigDecodingErrors : public testing::TestWithParam<FailingFile> {};

// A Decoded result converts to false on failure. errorDescription must equal message, so the text
// a caller shows is the one pinned here.
TEST_P(AppConfigDecodingErrors, RejectTheFileWithOneLocatedMessage) {
    const AppConfig::Decoded result = AppConfig::decode(GetParam().json);
    // ASSERT stops the test here, so error is never read from a result that succeeded.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error.message.toStdString(), GetParam().message);
    EXPECT_EQ(result.error.errorDescription(), result.error.message);
}

// Paths use dotted keys and zero-based indices in brackets, and "(top level)" stands for the root.
// A null where a value is required adds "but found null" to the type name. Every syntax fault and
// every zero byte gives the single generic message, even when the zero byte follows a complete
// object or a type fault comes earlier in the text. The rows near the end fix which fault wins
// when a file holds several.
INSTANTIATE_TEST_SUITE_P(
    Messages, AppConfigDecodingErrors,
    testing::Values(
        FailingFile{"second target without bundle id",
                    R"({"targets": [{"browserBundleID": "a"}, {"name": "B"}]})",
                    "targets[1].browserBundleID: required key is missing"},
        FailingFile{"isEnabled is a text",
                    R"({"targets": [{"browserBundleID": "a", "isEnabled": "yes"}]})",
                    "targets[0].isEnabled: expected Bool"},
        FailingFile{
            "third rule's pattern is null",
            R"({"rules": [{"pattern": "a", "targetID": "t"}, {"pattern": "b", "targetID": "t"},
                                  {"pattern": null, "targetID": "t"}]})",
            "rules[2].pattern: expected String but found null"},
        FailingFile{"rule without targetID", R"({"rules": [{"pattern": "a.test"}]})",
                    "rules[0].targetID: required key is missing"},
        FailingFile{"pickerScale is a text", R"({"pickerScale": "large"})",
                    "pickerScale: expected Double"},
        FailingFile{"keyCode is a text", R"({"plainTextHotkey": {"keyCode": "49"}})",
                    "plainTextHotkey.keyCode: expected UInt16"},
        FailingFile{"copyLinkControl is a number", R"({"copyLinkControl": 1})",
                    "copyLinkControl: expected String"},
        FailingFile{"optional Boolean given as a number", R"({"alwaysAsk": 1})",
                    "alwaysAsk: expected Bool"},
        FailingFile{"version is a text", R"({"version": "2"})", "version: expected Int"},
        FailingFile{"kind is a number", R"({"targets": [{"browserBundleID": "a", "kind": 3}]})",
                    "targets[0].kind: expected String"},
        FailingFile{"bundle id is null", R"({"targets": [{"browserBundleID": null}]})",
                    "targets[0].browserBundleID: expected String but found null"},
        FailingFile{"modifier is null", R"({"plainTextHotkey": {"modifiers": ["shift", null]}})",
                    "plainTextHotkey.modifiers[1]: expected String but found null"},
        FailingFile{"trailing comma", R"({"alwaysAsk": true,})", "The file is not valid JSON"},
        FailingFile{"truncated file", R"({"targets": [{"browserBundleID": )",
                    "The file is not valid JSON"},
        FailingFile{"empty file", "", "The file is not valid JSON"},
        FailingFile{"comment", "{} // note", "The file is not valid JSON"},
        FailingFile{"zero byte and text after a good file",
                    withZeroByte(R"({"alwaysAsk": false})", " not json }}}"),
                    "The file is not valid JSON"},
        FailingFile{"zero byte at the end", withZeroByte("{}", ""), "The file is not valid JSON"},
        FailingFile{"zero byte between members",
                    withZeroByte(R"({"alwaysAsk": false,)", R"( "pickerPaused": true})"),
                    "The file is not valid JSON"},
        FailingFile{"zero byte inside a text",
                    withZeroByte(R"({"targets": [{"browserBundleID": "a)", R"("}]})"),
                    "The file is not valid JSON"},
        FailingFile{"syntax fault after a type fault", R"({"alwaysAsk": "no", "x": [})",
                    "The file is not valid JSON"},
        FailingFile{"top level list", "[]", "(top level): expected Object"},
        FailingFile{"top level number", "42", "(top level): expected Object"},
        FailingFile{"targets is an object", R"({"targets": {}})", "targets: expected Array"},
        FailingFile{"target is null", R"({"targets": [null]})",
                    "targets[0]: expected Object but found null"},
        FailingFile{"rule is a text", R"({"rules": ["a.test"]})", "rules[0]: expected Object"},
        FailingFile{"hotkey is a list", R"({"plainTextHotkey": []})",
                    "plainTextHotkey: expected Object"},
        // The first fault in reading order wins: keys in their record order, not file order,
        // then list elements in order.
        FailingFile{"earlier key fails first", R"({"targets": [{}], "version": "x"})",
                    "version: expected Int"},
        FailingFile{"required key before later key",
                    R"({"targets": [{"isEnabled": "x", "name": "n"}]})",
                    "targets[0].browserBundleID: required key is missing"},
        FailingFile{"targets are read before rules", R"({"rules": [{}], "targets": [{}]})",
                    "targets[0].browserBundleID: required key is missing"},
        FailingFile{"name is an object",
                    R"({"targets": [{"browserBundleID": "a", "name": {"x": [1]}}]})",
                    "targets[0].name: expected String"},
        FailingFile{"modifiers is a text", R"({"plainTextHotkey": {"modifiers": "shift"}})",
                    "plainTextHotkey.modifiers: expected Array"},
        FailingFile{"modifier is a list", R"({"plainTextHotkey": {"modifiers": [["shift"]]}})",
                    "plainTextHotkey.modifiers[0]: expected String"},
        FailingFile{"element after good ones",
                    R"({"rules": [{"pattern": "p", "targetID": "t"}, 7]})",
                    "rules[1]: expected Object"},
        FailingFile{"earlier element fails first",
                    R"({"targets": [{"browserBundleID": "a", "opensPrivately": 0}, {}]})",
                    "targets[0].opensPrivately: expected Bool"}));

// A value of the right JSON type that the field still cannot hold: an unknown name, a key code
// outside 0..65535 or with a fraction, or a version that is not an integer in range. Only the path
// prefix and the value's text are fixed; the wording in between is free.
struct DataError {
    const char *json;
    const char *path;
    const char *offendingValue;
};

class AppConfigDataErrors : public testing::TestWithParam<DataError> {};

// The wording after the path is ours; it must name the path and the offending value.
TEST_P(AppConfigDataErrors, NameThePathAndTheOffendingValue) {
    const AppConfig::Decoded result = AppConfig::decode(QByteArray(GetParam().json));
    ASSERT_FALSE(result);
    const std::string message = result.error.message.toStdString();
    // rfind with start position 0 can only match at the very beginning, so this is a starts-with
    // test for "path: ".
    EXPECT_EQ(message.rfind(std::string(GetParam().path) + ": ", 0), 0u) << message;
    // A plain substring search, so "1e300" is found whether or not a minus sign stands before it
    // in the message.
    EXPECT_NE(message.find(GetParam().offendingValue), std::string::npos) << message;
}

// 9223372036854775808 is one more than the largest std::int64_t, so the version does not fit even
// though it is integral.
INSTANTIATE_TEST_SUITE_P(
    Values, AppConfigDataErrors,
    testing::Values(
        DataError{R"({"copyLinkControl": "CenterButton"})", "copyLinkControl", "CenterButton"},
        DataError{R"({"plainTextHotkey": {"modifiers": ["shift", "ctrl"]}})",
                  "plainTextHotkey.modifiers[1]", "ctrl"},
        DataError{R"({"plainTextHotkey": {"keyCode": 65536}})", "plainTextHotkey.keyCode", "65536"},
        DataError{R"({"plainTextHotkey": {"keyCode": -1}})", "plainTextHotkey.keyCode", "-1"},
        DataError{R"({"plainTextHotkey": {"keyCode": 4.5}})", "plainTextHotkey.keyCode", "4.5"},
        DataError{R"({"version": 1.5})", "version", "1.5"},
        DataError{R"({"version": 9223372036854775808})", "version", "9223372036854775808"},
        DataError{R"({"version": -1e300})", "version", "1e300"}));

// Both objects must equal defaultConfig: a null on any known key counts as if the key were absent,
// and the unknown key is ignored along with everything nested in it.
TEST(AppConfigDecoding, AnEmptyObjectOrNullValuesGiveTheDefaults) {
    EXPECT_EQ(decoded("{}"), AppConfig::defaultConfig());
    EXPECT_EQ(decoded(R"({"version": null, "alwaysAsk": null, "pickerPaused": null,
                          "launchAtLogin": null, "openFallbackOnCancel": null,
                          "pickerScale": null, "copyLinkControl": null,
                          "plainTextHotkeyEnabled": null, "plainTextHotkey": null,
                          "fallbackTargetID": null, "targets": null, "rules": null,
                          "unknownKey": [1, 2, {"x": null}]})"),
              AppConfig::defaultConfig());
}

// The "extra" member mimics shapes that would fail under known keys, which shows that unknown keys
// are never inspected. When a key repeats, the last value wins, so alwaysAsk is false and targets
// is the second list, with "b". Unknown members inside a target, a rule or the hotkey are skipped
// as well.
TEST(AppConfigDecoding, UnknownKeysAreIgnoredWhateverTheyHoldAndARepeatedKeyKeepsItsLastValue) {
    const AppConfig config = decoded(R"({
        "extra": {"targets": [{"pattern": null}], "version": "x"},
        "alwaysAsk": true, "alwaysAsk": false,
        "targets": [{"browserBundleID": "first"}],
        "targets": [{"browserBundleID": "b", "id": "T", "nested": [[{"isEnabled": "x"}], {}]}],
        "rules": [{"pattern": "p", "targetID": "T", "id": "R", "more": {"note": 1}}],
        "plainTextHotkey": {"keyCode": 1, "other": [null], "modifiers": ["shift"]}})");
    EXPECT_FALSE(config.alwaysAsk);
    ASSERT_EQ(config.targets.size(), 1);
    EXPECT_EQ(config.targets[0].browserBundleID, QStringLiteral("b"));
    EXPECT_EQ(config.targets[0].id, QStringLiteral("T"));
    ASSERT_EQ(config.rules.size(), 1);
    // note stays absent, since the unknown "more" member does not feed any field.
    EXPECT_EQ(config.rules[0].note, std::nullopt);
    EXPECT_EQ(config.plainTextHotkey, (HotkeyShortcut{1, {HotkeyModifier::shift}}));
}

// Every key is set away from its default. Texts come back exactly as written: " Work " and "
// A.test " are not trimmed, and the empty shortLabel and note stay present as empty strings rather
// than becoming absent.
TEST(AppConfigDecoding, ReadsEveryFieldAsWritten) {
    const AppConfig config = decoded(R"({
        "version": 3, "alwaysAsk": false, "pickerPaused": true, "launchAtLogin": true,
        "openFallbackOnCancel": true, "pickerScale": 1.25, "copyLinkControl": "wheelSlice",
        "plainTextHotkeyEnabled": false,
        "plainTextHotkey": {"keyCode": 40, "modifiers": ["command", "shift"]},
        "fallbackTargetID": "T2",
        "targets": [{"id": "T1", "name": " Work ", "browserBundleID": "com.google.Chrome",
                     "profileDirectory": "Profile 1", "customIconPath": "~/icons/w.png",
                     "isEnabled": false, "shortLabel": "", "opensPrivately": true},
                    {"id": "T2", "browserBundleID": "org.mozilla.firefox"}],
        "rules": [{"id": "R1", "pattern": " A.test ", "targetID": "T1", "isEnabled": false,
                   "note": ""}]})");

    EXPECT_EQ(config.version, 3);
    EXPECT_FALSE(config.alwaysAsk);
    EXPECT_TRUE(config.pickerPaused);
    EXPECT_TRUE(config.launchAtLogin);
    EXPECT_TRUE(config.openFallbackOnCancel);
    EXPECT_DOUBLE_EQ(config.pickerScale, 1.25);
    EXPECT_EQ(config.copyLinkControl, CopyLinkControl::wheelSlice);
    EXPECT_FALSE(config.plainTextHotkeyEnabled);
    // The file lists command before shift, yet the result equals the shift-first list, so the
    // order in the file does not carry through.
    EXPECT_EQ(config.plainTextHotkey,
              (HotkeyShortcut{40, {HotkeyModifier::shift, HotkeyModifier::command}}));
    EXPECT_EQ(config.fallbackTargetID, QStringLiteral("T2"));

    // Aggregate order: id, name, kind, profileDirectory, browserBundleID, customIconPath,
    // isEnabled, shortLabel, opensPrivately. QString(QLatin1String("")) is an engaged optional
    // holding empty text, which does not compare equal to nullopt.
    const BrowserTarget work{QStringLiteral("T1"),
                             QStringLiteral(" Work "),
                             TargetKind::chromeProfile,
                             QStringLiteral("Profile 1"),
                             QStringLiteral("com.google.Chrome"),
                             QStringLiteral("~/icons/w.png"),
                             false,
                             QString(QLatin1String("")),
                             true};
    ASSERT_EQ(config.targets.size(), 2);
    EXPECT_EQ(config.targets[0], work);
    // A target with no name takes its bundle id as its name. Without a profile directory, kind
    // becomes browser. isEnabled defaults to true, opensPrivately to false, and shortLabel stays
    // absent.
    EXPECT_EQ(config.targets[1].name, QStringLiteral("org.mozilla.firefox"));
    EXPECT_EQ(config.targets[1].kind, TargetKind::browser);
    EXPECT_TRUE(config.targets[1].isEnabled);
    EXPECT_FALSE(config.targets[1].opensPrivately);
    EXPECT_EQ(config.targets[1].shortLabel, std::nullopt);

    // Aggregate order: id, pattern, targetID, isEnabled, note.
    const RoutingRule rule{QStringLiteral("R1"), QStringLiteral(" A.test "), QStringLiteral("T1"),
                           false, QString(QLatin1String(""))};
    EXPECT_EQ(config.rules, QList<RoutingRule>{rule});
}

// Only the bundle id is trimmed, including the newline and the tab, and the derived name uses the
// trimmed form. An empty customIconPath becomes absent, but blank profileDirectory and shortLabel
// texts are kept. A null isEnabled gives true, and the missing id gives a new one.
TEST(AppConfigDecoding, TargetTextsAreTrimmedOrEmptiedOnlyWhereDocumented) {
    const AppConfig config = decoded(R"({"targets": [{
        "browserBundleID": " \n com.google.Chrome \t", "profileDirectory": "   ",
        "customIconPath": "", "shortLabel": "  ", "isEnabled": null}]})");
    ASSERT_EQ(config.targets.size(), 1);
    const BrowserTarget &target = config.targets[0];
    EXPECT_TRUE(isNewIdentifier(target.id)) << target.id.toStdString();
    EXPECT_EQ(target.browserBundleID, QStringLiteral("com.google.Chrome"));
    EXPECT_EQ(target.name, QStringLiteral("com.google.Chrome"));
    EXPECT_EQ(target.profileDirectory, QStringLiteral("   "));
    EXPECT_EQ(target.customIconPath, std::nullopt);
    EXPECT_EQ(target.shortLabel, QStringLiteral("  "));
    EXPECT_TRUE(target.isEnabled);
}

// bundleID is raw text placed inside a JSON string; the other two are inserted as raw JSON values,
// so a row can write null or leave the key out.
struct KindCase {
    const char *bundleID;
    const char *profileDirectory; // JSON value, or nullptr to leave the key out
    const char *kind;             // JSON value, or nullptr to leave the key out
    TargetKind expected;
};

TEST(AppConfigDecoding, KindIsTakenWhenItIsACaseNameAndDerivedOtherwise) {
    // An explicit kind is used only when it is an exact, case-sensitive case name, so "Browser"
    // and "chrome" are derived instead. Without a usable kind, a missing or empty profile
    // directory gives browser. With a profile, the trimmed bundle id picks the profile kind, and a
    // bundle id differing only in case falls back to chromeProfile. An explicit kind wins even
    // against a bundle id and profile that would derive otherwise.
    const KindCase cases[] = {
        {"com.google.Chrome", R"("Default")", nullptr, TargetKind::chromeProfile},
        {"com.brave.Browser", R"("Profile 2")", nullptr, TargetKind::braveProfile},
        {"com.microsoft.edgemac", R"("Default")", nullptr, TargetKind::edgeProfile},
        {" com.brave.Browser\n", R"("Default")", nullptr, TargetKind::braveProfile},
        {"com.Brave.Browser", R"("Default")", nullptr, TargetKind::chromeProfile},
        {"com.brave.Browser", nullptr, nullptr, TargetKind::browser},
        {"com.brave.Browser", R"("")", nullptr, TargetKind::browser},
        {"com.brave.Browser", "null", R"("Browser")", TargetKind::browser},
        {"com.google.Chrome", R"("Default")", R"("chrome")", TargetKind::chromeProfile},
        {"com.google.Chrome", R"("Default")", "null", TargetKind::chromeProfile},
        {"com.google.Chrome", R"("Default")", R"("browser")", TargetKind::browser},
        {"org.mozilla.firefox", nullptr, R"("edgeProfile")", TargetKind::edgeProfile},
    };
    for (const KindCase &test : cases) {
        // The newline is rewritten as the two-character escape, because a raw line break inside a
        // JSON string is a syntax fault.
        QString json = QStringLiteral(R"({"targets": [{"browserBundleID": "%1")")
                           .arg(QString::fromLatin1(test.bundleID)
                                    .replace(QLatin1String("\n"), QLatin1String("\\n")));
        if (test.profileDirectory) {
            json +=
                QStringLiteral(R"(, "profileDirectory": )") + QLatin1String(test.profileDirectory);
        }
        if (test.kind) {
            json += QStringLiteral(R"(, "kind": )") + QLatin1String(test.kind);
        }
        json += QStringLiteral("}]}");
        // The temporary UTF-8 array lives until the end of this statement, which is long enough
        // for decoded to copy it.
        const AppConfig config = decoded(json.toUtf8().constData());
        ASSERT_EQ(config.targets.size(), 1) << json.toStdString();
        EXPECT_EQ(config.targets[0].kind, test.expected) << json.toStdString();
    }
}

// The first target holding "a" keeps it. The second "a" and the empty id each get a new, distinct
// id, while " " is kept as written because ids are not trimmed. References to "a" therefore still
// reach the first target.
TEST(AppConfigDecoding, EmptyOrRepeatedTargetIdsGetNewOnesAndTheFirstHolderKeepsIt) {
    const AppConfig::Decoded result = AppConfig::decode(R"({
        "fallbackTargetID": "a",
        "targets": [{"id": "a", "browserBundleID": "x"}, {"id": "a", "browserBundleID": "y"},
                    {"id": "", "browserBundleID": "z"}, {"id": " ", "browserBundleID": "w"}],
        "rules": [{"pattern": "p", "targetID": "a"}, {"pattern": "q", "targetID": "a"}]})");
    ASSERT_TRUE(result);
    const AppConfig &config = *result.config;
    EXPECT_EQ(config.targets[0].id, QStringLiteral("a"));
    EXPECT_TRUE(isNewIdentifier(config.targets[1].id));
    EXPECT_TRUE(isNewIdentifier(config.targets[2].id));
    EXPECT_NE(config.targets[1].id, config.targets[2].id);
    EXPECT_EQ(config.targets[3].id, QStringLiteral(" "));
    // References keep pointing at the first holder of the id.
    EXPECT_EQ(config.fallbackTargetID, QStringLiteral("a"));
    EXPECT_EQ(config.rules[0].targetID, QStringLiteral("a"));
    // Two rules without ids get two different ones.
    EXPECT_TRUE(isNewIdentifier(config.rules[0].id));
    EXPECT_TRUE(isNewIdentifier(config.rules[1].id));
    EXPECT_NE(config.rules[0].id, config.rules[1].id);
}

// Every id of a decoded file: targets first, then rules.
QStringList identifiers(const AppConfig &config) {
    QStringList ids;
    for (const BrowserTarget &target : config.targets)
        ids.append(target.id);
    for (const RoutingRule &rule : config.rules)
        ids.append(rule.id);
    return ids;
}

// Made ids are deterministic: decoding the same bytes twice gives equal configs. Within one file
// every id is distinct, even for identical records.
TEST(AppConfigDecoding, IdsAFileLacksAreTheSameOnEveryReadAndDifferForEveryRecord) {
    const char *files[] = {
        R"({"targets": [{"browserBundleID": "x"}], "rules": [{"pattern": "p", "targetID": "t"}]})",
        // Identical records, and a record that only moved, still get ids of their own.
        R"({"targets": [{"browserBundleID": "x"}, {"browserBundleID": "x"},
                        {"id": "", "browserBundleID": "x"}],
            "rules": [{"pattern": "p", "targetID": "t"}, {"pattern": "p", "targetID": "t"}]})",
        // Empty and repeated ids are replaced the same way.
        R"({"targets": [{"id": "a", "browserBundleID": "x"}, {"id": "a", "browserBundleID": "x"},
                        {"id": "", "browserBundleID": "y"}],
            "rules": [{"id": "r", "pattern": "p", "targetID": "a"},
                      {"id": "r", "pattern": "q", "targetID": "a"}]})",
    };
    for (const char *file : files) {
        SCOPED_TRACE(file);
        const AppConfig first = decoded(file);
        EXPECT_EQ(decoded(file), first);
        const QStringList ids = identifiers(first);
        for (const QString &id : ids) {
            // "a" and "r" are the only ids these files give that are kept. Every other id must be
            // a made one.
            const bool given = id == QStringLiteral("a") || id == QStringLiteral("r");
            EXPECT_TRUE(given || isNewIdentifier(id)) << id.toStdString();
        }
        // The set drops duplicates, so its size equals the list's size only when no id repeats.
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << "an id repeats";
    }
}

// Changing any field's value changes the made id, including a shortLabel that is present but
// empty. Whitespace, key order and a default written out, such as isEnabled true, leave it
// unchanged. The same record at another index gets a different id.
TEST(AppConfigDecoding, AnIdTheFileLacksDependsOnThePlaceAndContentOfItsRecord) {
    const QString alone = decoded(R"({"targets": [{"browserBundleID": "x"}]})").targets[0].id;
    const char *otherFiles[] = {
        R"({"targets": [{"browserBundleID": "y"}]})",
        R"({"targets": [{"browserBundleID": "x", "name": "X"}]})",
        R"({"targets": [{"browserBundleID": "x", "isEnabled": false}]})",
        R"({"targets": [{"browserBundleID": "x", "shortLabel": ""}]})",
        R"({"targets": [{"browserBundleID": "x", "opensPrivately": true}]})",
    };
    for (const char *file : otherFiles)
        EXPECT_NE(decoded(file).targets[0].id, alone) << file;
    // Blanks, key order and defaults written out are no part of a record's content; its place
    // in the list is.
    EXPECT_EQ(
        decoded(R"({ "targets" : [ {"isEnabled": true, "browserBundleID":"x"} ] })").targets[0].id,
        alone);
    const AppConfig moved = decoded(
        R"({"targets": [{"id": "first", "browserBundleID": "w"}, {"browserBundleID": "x"}]})");
    // The same content at index 1 gets a different id from the one it has at index 0.
    EXPECT_NE(moved.targets[1].id, alone);
}

// madeUp and madeUpRule are the ids the decoder would make for the first target and the first
// rule. The file writes them by hand on later records, so the decoder must pick other ids for the
// first records and leave the hand-written ones with their owners.
TEST(AppConfigDecoding, AnIdMadeForOneRecordIsNeverOneThatAnotherRecordHolds) {
    // The id a lone target without one gets, written by hand on a later target and rule.
    const QString madeUp = decoded(R"({"targets": [{"browserBundleID": "x"}]})").targets[0].id;
    const QString madeUpRule =
        decoded(R"({"rules": [{"pattern": "p", "targetID": "t"}]})").rules[0].id;
    const QString file = QStringLiteral(R"({"fallbackTargetID": "%1",
                           "targets": [{"browserBundleID": "x"}, {"id": "%1", "browserBundleID": "y"}],
                           "rules": [{"pattern": "p", "targetID": "t"},
                                     {"id": "%2", "pattern": "q", "targetID": "%1"}]})")
                             .arg(madeUp, madeUpRule);
    const AppConfig config = decoded(file.toUtf8().constData());

    ASSERT_EQ(config.targets.size(), 2);
    EXPECT_NE(config.targets[0].id, madeUp);
    EXPECT_EQ(config.targets[1].id, madeUp);
    EXPECT_NE(config.rules[0].id, madeUpRule);
    EXPECT_EQ(config.rules[1].id, madeUpRule);
    // So the rule and the fallback still name the target the file says.
    EXPECT_EQ(config.target(config.rules[1].targetID)->browserBundleID, QStringLiteral("y"));
    EXPECT_EQ(config.fallbackTarget()->browserBundleID, QStringLiteral("y"));
}

// Versions below 2 switch openFallbackOnCancel off and raise the version to 2; an integral number
// such as 1.0 or 2.0 counts as an Int. A null version, or no version at all, counts as the older
// format but keeps the flag. Versions of 2 or above are kept as written and are not the older
// format.
TEST(AppConfigDecoding, OldVersionsLoseFallbackOnCancelAndAreRaisedToTwo) {
    const struct {
        const char *version;
        std::int64_t expectedVersion;
        bool keepsFallbackOnCancel;
        bool olderFormat;
    } cases[] = {
        {"1", 2, false, true},   {"0", 2, false, true},   {"-5", 2, false, true},
        {"1.0", 2, false, true}, {"null", 2, true, true}, {"2", 2, true, false},
        {"7", 7, true, false},   {"2.0", 2, true, false},
    };
    for (const auto &test : cases) {
        const QByteArray json =
            QByteArray(R"({"openFallbackOnCancel": true, "version": )") + test.version + "}";
        const AppConfig::Decoded result = AppConfig::decode(json);
        ASSERT_TRUE(result) << test.version;
        EXPECT_EQ(result.config->version, test.expectedVersion) << test.version;
        EXPECT_EQ(result.config->openFallbackOnCancel, test.keepsFallbackOnCancel) << test.version;
        EXPECT_EQ(result.olderFormat, test.olderFormat) << test.version;
    }
    const AppConfig::Decoded withoutVersion = AppConfig::decode("{\"openFallbackOnCancel\": true}");
    ASSERT_TRUE(withoutVersion);
    EXPECT_TRUE(withoutVersion.config->openFallbackOnCancel);
    EXPECT_TRUE(withoutVersion.olderFormat);
}

// The scale is clamped into [0.6, 1.6]: -3 becomes 0.6, 1e308 becomes 1.6, and both bounds are
// kept as given.
TEST(AppConfigDecoding, PickerScaleIsKeptInRange) {
    const struct {
        const char *scale;
        double expected;
    } cases[] = {{"0.2", 0.6}, {"2", 1.6},  {"1.25", 1.25}, {"0.6", 0.6},
                 {"1.6", 1.6}, {"-3", 0.6}, {"1e308", 1.6}, {"1", 1.0}};
    for (const auto &test : cases) {
        const QByteArray json = QByteArray(R"({"pickerScale": )") + test.scale + "}";
        EXPECT_DOUBLE_EQ(decoded(json.constData()).pickerScale, test.expected) << test.scale;
    }
}

// Repeated modifiers are removed, and control comes before shift in the result. A missing keyCode
// gives 49, and missing modifiers give control and option. 65535 is the largest key code accepted,
// and an empty modifier list stays empty.
TEST(AppConfigDecoding, HotkeyModifiersAreNormalised) {
    EXPECT_EQ(decoded(R"({"plainTextHotkey": {"modifiers": ["shift", "control", "shift"]}})")
                  .plainTextHotkey,
              (HotkeyShortcut{49, {HotkeyModifier::control, HotkeyModifier::shift}}));
    EXPECT_EQ(
        decoded(R"({"plainTextHotkey": {"keyCode": 65535, "modifiers": []}})").plainTextHotkey,
        (HotkeyShortcut{65535, {}}));
    EXPECT_EQ(decoded(R"({"plainTextHotkey": {"keyCode": 0}})").plainTextHotkey,
              (HotkeyShortcut{0, {HotkeyModifier::control, HotkeyModifier::option}}));
}

} // namespace
