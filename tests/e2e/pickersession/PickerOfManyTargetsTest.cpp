#include "model/AppConfig.h"
#include "picker/PickerLayout.h"
#include "support/ConfigRecords.h"
#include "support/VorlotapOnDisplayTest.h"
#include "support/WaitUntil.h"

#include <QHash>
#include <QRect>
#include <cmath>
#include <optional>

// The real vorlotap with a thousand shown targets on a 1280 × 800 X screen without a window
// manager (the work area is the whole screen): the picker must come up reduced to fit on the
// screen, and still answer a key.

namespace {

const QString link = QStringLiteral("https://many.example.org/page");
const QRect screen(0, 0, 1280, 800);

AppConfig thousandTargets() {
    AppConfig config = AppConfig::defaultConfig();
    for (int index = 0; index < 1000; ++index) {
        config.targets.append(browserTarget(
            QStringLiteral("TARGET-%1").arg(index), QStringLiteral("Browser %1").arg(index),
            index % 2 == 0 ? QStringLiteral("com.google.Chrome")
                           : QStringLiteral("org.mozilla.firefox")));
    }
    config.fallbackTargetID = config.targets.first().id;
    return config;
}

using PickerOfManyTargetsTest = VorlotapOnDisplayTest;

TEST_F(PickerOfManyTargetsTest, AThousandTargetsFitOnTheScreenAndAKeyStillChooses) {
    vorlotap->writeConfig(*thousandTargets().encodedData());
    ASSERT_TRUE(vorlotap->start());
    ASSERT_TRUE(vorlotap->waitUntilReady());

    // Near a corner: the picker is pushed inwards as well as reduced.
    const QPoint pointer(1200, 90);
    xdotool(
        {QStringLiteral("mousemove"), QString::number(pointer.x()), QString::number(pointer.y())});
    ASSERT_EQ(vorlotap->send({link}).exitCode, 0);

    std::optional<QRect> frame;
    ASSERT_TRUE(waitUntil([&] { return (frame = onlyWindowFrame()).has_value(); }));
    const auto shown = [&] {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(frame->x())
            .arg(frame->y())
            .arg(frame->width())
            .arg(frame->height())
            .toStdString();
    };
    EXPECT_EQ(frame->width(), screen.height()) << shown();
    EXPECT_EQ(frame->height(), screen.height()) << shown();
    // Near an edge the window's clear margin around the disc may reach past it, as it does for
    // any picker; the disc itself lies on the screen.
    const PickerLayout natural(1000, 1.0);
    const int margin = int(std::ceil(30 * natural.reduced(natural.fitFactor(screen.size())).scale));
    EXPECT_TRUE(screen.contains(frame->adjusted(margin, margin, -margin, -margin))) << shown();

    xdotool({QStringLiteral("key"), QStringLiteral("2")});
    const QList<StandInLaunch> expected = {{QStringLiteral("firefox"), {link}}};
    EXPECT_EQ(browsers.waitForLaunches(1), expected);
}

} // namespace
