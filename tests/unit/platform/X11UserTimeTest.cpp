#include "platform/linux/X11UserTime.h"

#include <QRegularExpression>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr int xinputOpcode = 131;

// A 32-byte X event with its type byte and a time at `timeOffset`.
std::array<unsigned char, 40> event(unsigned char type, std::size_t timeOffset,
                                    std::uint32_t time) {
    std::array<unsigned char, 40> bytes{};
    bytes[0] = type;
    std::memcpy(bytes.data() + timeOffset, &time, sizeof time);
    return bytes;
}

// An XInput 2 event: GenericEvent of the extension, its event type, then the device and time.
std::array<unsigned char, 40> xinputEvent(unsigned char extension, std::uint16_t eventType,
                                          std::uint32_t time) {
    std::array<unsigned char, 40> bytes = event(35, 12, time);
    bytes[1] = extension;
    std::memcpy(bytes.data() + 8, &eventType, sizeof eventType);
    return bytes;
}

TEST(X11UserTimeTest, ReadsTheTimeOfPressesAndReleasesOnly) {
    struct Case {
        const char *what;
        std::array<unsigned char, 40> bytes;
        std::optional<std::uint32_t> time;
    };
    const Case cases[] = {
        {"key press", event(2, 4, 1001), 1001},
        {"button release, sent by a client", event(5 | 0x80, 4, 1002), 1002},
        {"pointer motion", event(6, 4, 1003), std::nullopt},
        {"property change", event(28, 8, 1004), std::nullopt},
        {"XInput 2 button press", xinputEvent(xinputOpcode, 4, 1005), 1005},
        {"XInput 2 key release", xinputEvent(xinputOpcode, 3, 1006), 1006},
        {"XInput 2 touch begin", xinputEvent(xinputOpcode, 18, 1007), 1007},
        {"XInput 2 motion", xinputEvent(xinputOpcode, 6, 1008), std::nullopt},
        {"another extension's event", xinputEvent(xinputOpcode + 1, 4, 1009), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(X11UserTime::inputTime(c.bytes.data(), xinputOpcode), c.time) << c.what;
    EXPECT_EQ(X11UserTime::inputTime(xinputEvent(xinputOpcode, 4, 1).data(), -1), std::nullopt)
        << "without the extension, no generic event is input";
}

TEST(X11UserTimeTest, EachLaunchGetsItsOwnIdWithTheLatestInputTime) {
    X11UserTime userTime;
    EXPECT_TRUE(userTime.startupId().isEmpty()) << "no input yet";

    const auto native = event(4, 4, 2000);
    userTime.nativeEventFilter("xcb_generic_event_t", const_cast<unsigned char *>(native.data()),
                               nullptr);
    const QString first = QString::fromUtf8(userTime.startupId());
    const QString second = QString::fromUtf8(userTime.startupId());
    const QRegularExpression form(QStringLiteral("^vorlotap-\\d+-.+-\\d+_TIME2000$"));
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);

    userTime.noteInput(0); // CurrentTime says nothing about when the user acted
    EXPECT_TRUE(userTime.startupId().endsWith("_TIME2000"));
    userTime.noteInput(2500);
    EXPECT_TRUE(userTime.startupId().endsWith("_TIME2500"));
}

} // namespace
