/*
 * Checks that UserDefaults stores values in an INI state file that QSettings can still read and
 * that it keeps whatever QSettings wrote before. A StateFolder points XDG_CONFIG_HOME at a fresh
 * temporary folder per test, so UserDefaults::filePath() names a new file each time. The
 * parameterized round trip stores one value and reads it back both through a fresh QSettings and
 * through UserDefaults::value, which must agree on type and value. Two further tests copy in a
 * file QSettings wrote and store one more key, and read a missing file before creating it.
 */
#include "platform/UserDefaults.h"
#include "StateFolder.h"
#include "support/ParamNames.h"

#include <QDateTime>
#include <QFile>
#include <QRect>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Any key would do for the round trip; one key is reused so each case writes a single entry.
const char *const key = UserDefaults::previousDefaultBrowserKey;

// name labels the case; stored is what is written.
struct StoredValue {
    std::string name;
    QVariant stored;
    // What reading gives back: the stored value, except where the INI format keeps only text.
    std::optional<QVariant> readBack = std::nullopt;
};

// All 256 byte values in order, covering nul, control bytes and bytes above 127.
QByteArray everyByte() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// Read back by a QSettings that has never seen the file, as an older build would.
QVariant readByQSettings(const QString &key) {
    // A new QSettings per call has no cached copy of the file, so it reads what is on disk.
    return QSettings(UserDefaults::filePath(), QSettings::IniFormat).value(key);
}

class UserDefaultsRoundTrip : public ::testing::TestWithParam<StoredValue> {};

TEST_P(UserDefaultsRoundTrip, ReadsBackAsStoredAlsoThroughQSettings) {
    const StateFolder folder;
    // Booleans and numbers come back as text in INI: storing true expects the QString "true".
    const QVariant expected = GetParam().readBack.value_or(GetParam().stored);

    ASSERT_TRUE(UserDefaults::setValue(key, GetParam().stored));

    // The type is compared on its own because values of different types can still compare equal,
    // such as the number 42 and the text "42".
    for (const QVariant &read :
         {readByQSettings(QString::fromLatin1(key)), UserDefaults::value(key)}) {
        EXPECT_EQ(read.metaType(), expected.metaType()) << described(read);
        EXPECT_EQ(read, expected) << described(read) << " instead of " << described(expected);
    }
}

// The cases aim at what INI and QSettings treat specially: equals signs, semicolons, commas,
// quotes, backslashes, a leading @ as QSettings uses for its type markers, line breaks, nul, a
// lone surrogate and outer spaces. Byte arrays, lists, rectangles and times must keep their type.
INSTANTIATE_TEST_SUITE_P(
    Values, UserDefaultsRoundTrip,
    ::testing::Values(
        StoredValue{"desktop id", QStringLiteral("org.mozilla.firefox.desktop")},
        StoredValue{"empty text", QString()}, StoredValue{"equals signs", QStringLiteral("a=b==c")},
        StoredValue{"semicolon starts no comment", QStringLiteral("x; y;")},
        StoredValue{"comma makes no list", QStringLiteral("one, two")},
        StoredValue{"quotes", QStringLiteral("say \"hi\" and \"")},
        StoredValue{"backslashes", QStringLiteral("C:\\path\\x41\\")},
        StoredValue{"non ASCII", QStringLiteral("Bücher – 日本語 😀 ÿ")},
        StoredValue{"lone surrogate", QString(QChar(0xD83D)) + QStringLiteral("a")},
        StoredValue{"line breaks and tabs", QStringLiteral("one\ntwo\r\n\tthree\n")},
        StoredValue{"control characters before hex digits", QStringLiteral("\x01"
                                                                           "abc\x1f"
                                                                           "7")},
        StoredValue{"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("0b")},
        StoredValue{"outer spaces", QStringLiteral("  padded  ")},
        StoredValue{"leading at sign", QStringLiteral("@ByteArray(not bytes)")},
        StoredValue{"on", true, QStringLiteral("true")},
        StoredValue{"off", false, QStringLiteral("false")},
        StoredValue{"number", 42, QStringLiteral("42")}, StoredValue{"every byte", everyByte()},
        StoredValue{"bytes with separators", QByteArray("a,b;c=d\"e\\f)g ")},
        StoredValue{"bytes before hex digits", QByteArray("\x01"
                                                          "a\xff"
                                                          "F\0"
                                                          "0",
                                                          7)},
        StoredValue{"no bytes", QByteArray()},
        StoredValue{"text list",
                    QStringList{QStringLiteral("a"), QStringLiteral("b, c"), QStringLiteral("@d")}},
        StoredValue{"rectangle", QRect(10, -20, 800, 600)},
        StoredValue{"time", QDateTime(QDate(2026, 12, 17), QTime(1, 2, 3, 456), Qt::UTC)}),
    NamedCases());

// A file QSettings wrote, as older builds did, with values of every kind and a group of its own.
QVariantMap writtenByQSettings(const QString &path) {
    // A group literally named General is written by QSettings under an escaped section name, since
    // its [General] section holds top-level keys; the "General/size" entry checks that it stays
    // apart from them.
    const QVariantMap values = {
        {QString::fromLatin1(UserDefaults::hasCompletedFirstRunKey), true},
        {QString::fromLatin1(UserDefaults::settingsFrameKey), everyByte()},
        {QStringLiteral("Other/list"), QStringList{QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral("Other/deeper/text"), QStringLiteral("a=b; \"c\" ü\n")},
        {QStringLiteral("General/size"), QRect(1, 2, 3, 4)},
    };
    QSettings settings(path, QSettings::IniFormat);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        settings.setValue(value.key(), value.value());
    return values;
}

QVariantMap readAll(const QString &path) {
    // allKeys() gives group members as slash-separated paths, the same form as the map's keys.
    const QSettings settings(path, QSettings::IniFormat);
    QVariantMap values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

TEST(UserDefaultsTest, AStoreKeepsEveryValueAnOlderBuildWrote) {
    const StateFolder older;
    const QString olderFile = older.path() + QStringLiteral("/older.conf");
    writtenByQSettings(olderFile);
    QFile olderBytes(olderFile);
    ASSERT_TRUE(olderBytes.open(QIODevice::ReadOnly));
    const StateFolder folder;
    QFile stateFile(UserDefaults::filePath());
    ASSERT_TRUE(stateFile.open(QIODevice::WriteOnly));
    stateFile.write(olderBytes.readAll());
    stateFile.close();
    const QVariantMap before = readAll(UserDefaults::filePath());
    // All five keys must read back, the General group included, before the store is attempted.
    ASSERT_EQ(before.size(), 5);
    EXPECT_TRUE(UserDefaults::value(UserDefaults::hasCompletedFirstRunKey).toBool());
    EXPECT_EQ(UserDefaults::value(UserDefaults::settingsFrameKey), everyByte());

    // Storing one unrelated key must rewrite the file without losing or changing any earlier
    // entry.
    ASSERT_TRUE(UserDefaults::setValue(key, QStringLiteral("firefox-esr.desktop")));

    QVariantMap expected = before;
    expected.insert(QString::fromLatin1(key), QStringLiteral("firefox-esr.desktop"));
    const QVariantMap after = readAll(UserDefaults::filePath());
    // QVariantMap keeps keys sorted, so comparing the key lists catches both dropped and extra
    // keys.
    EXPECT_EQ(after.keys(), expected.keys());
    for (auto value = expected.cbegin(); value != expected.cend(); ++value) {
        EXPECT_EQ(after.value(value.key()).metaType(), value.value().metaType())
            << value.key().toStdString();
        EXPECT_EQ(after.value(value.key()), value.value())
            << value.key().toStdString() << ": " << described(after.value(value.key()));
    }
}

TEST(UserDefaultsTest, AMissingFileReadsAsTheFallbackAndIsCreatedOnStore) {
    const StateFolder folder;
    const QString nested = folder.path() + QStringLiteral("/not yet");
    // Points at a folder that does not exist yet and whose name has a space; the StateFolder
    // destructor still restores the variable afterwards.
    qputenv("XDG_CONFIG_HOME", nested.toLocal8Bit());

    // With no file the given fallback comes back unchanged.
    EXPECT_EQ(UserDefaults::value(UserDefaults::hasCompletedFirstRunKey, false), false);
    ASSERT_TRUE(UserDefaults::setValue(UserDefaults::hasCompletedFirstRunKey, true));
    EXPECT_TRUE(UserDefaults::value(UserDefaults::hasCompletedFirstRunKey, false).toBool());
    // The store creates the missing folder and the file inside it.
    EXPECT_TRUE(QFile::exists(nested + QStringLiteral("/vorlotap-state.conf")));
}

} // namespace
