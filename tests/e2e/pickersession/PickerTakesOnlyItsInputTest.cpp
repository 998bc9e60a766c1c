#include "DockPanel.h"
#include "WitnessWindow.h"
#include "e2e/shell/RunningVorlotapTest.h"
#include "picker/PickerLayout.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace e2e;

const QPoint atThePicker(640, 400);
StandInLaunch inChrome(const QString &link) {
    return {QStringLiteral("google-chrome"), {link}};
}
StandInLaunch inFirefox(const QString &link) {
    return {QStringLiteral("firefox"), {link}};
}

// Clicks through XTest the moment a window of vorlotap is mapped, as the second click of a double
// click does when the first one brought the picker up.
class ClickAsThePickerAppears {
public:
    explicit ClickAsThePickerAppears(const QString &display)
        : display_(XOpenDisplay(display.toLocal8Bit().constData())) {
        if (display_) {
            XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
            XSync(display_, False);
        }
    }
    ~ClickAsThePickerAppears() {
        if (display_)
            XCloseDisplay(display_);
    }
    ClickAsThePickerAppears(const ClickAsThePickerAppears &) = delete;
    ClickAsThePickerAppears &operator=(const ClickAsThePickerAppears &) = delete;

    bool click(int times) {
        if (!display_ || !waitUntil([&] { return pickerMapped(); }))
            return false;
        for (int i = 0; i < times; ++i) {
            XTestFakeButtonEvent(display_, 1, True, CurrentTime);
            XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        }
        XSync(display_, False);
        return true;
    }

private:
    bool pickerMapped() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != MapNotify)
                continue;
            XClassHint hint{};
            if (!XGetClassHint(display_, event.xmap.window, &hint))
                continue;
            const bool ours = qstrcmp(hint.res_name, "vorlotap") == 0;
            XFree(hint.res_name);
            XFree(hint.res_class);
            if (ours)
                return true;
        }
        return false;
    }

    Display *display_;
};

// The real vorlotap with two browsers, its picker over another application's window that has
// the keyboard focus, with a window manager (openbox) or without one.
class PickerTakesOnlyItsInputTest : public RunningVorlotapTest,
                                    public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunningVorlotapTest::SetUp());
        if (GetParam()) {
            ASSERT_NO_FATAL_FAILURE(startWindowManager());
        }
        ASSERT_TRUE(showWitness()) << "the witness has no focus";
        ASSERT_NO_FATAL_FAILURE(startWith(twoBrowsers()));
    }

    void TearDown() override {
        windowManager.kill();
        windowManager.waitForFinished();
        RunningVorlotapTest::TearDown();
    }

    // A window mapped while openbox is still taking over the screen may stay without the focus;
    // a window mapped again after that gets it.
    bool showWitness() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            witness = std::make_unique<WitnessWindow>(xvfb.display());
            if (waitUntil([&] { return witness->isReady(); }, 5000))
                return true;
        }
        return false;
    }

    void startWindowManager() {
        // The window manager, unlike vorlotap, sees the system's themes and its own settings.
        QProcessEnvironment environment = vorlotap->environment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
        windowManager.setProcessEnvironment(environment);
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(windowManager.waitForStarted());
        ASSERT_TRUE(waitUntil([&] {
            return vorlotap->run(QStringLiteral("xdotool"), {QStringLiteral("get_num_desktops")})
                       .output.trimmed()
                       .toInt() > 1;
        }));
    }

    void moveTo(QPoint point) {
        xdotool(
            {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    }

    void showThePicker(const QString &link, QPoint at = atThePicker) {
        moveTo(at);
        ASSERT_EQ(vorlotap->send({link}).exitCode, 0);
        ASSERT_TRUE(waitUntil([&] { return pickerShown(); })) << "no picker";
    }

    // The picker comes up at `pointer` with `clicks` clicks ending right after it appeared; a key
    // then chooses the slice the pointer does not rest on, which only that key can choose.
    void clickAsThePickerAppearsThenChooseByKey(
        QPoint pointer, int clicks, const std::string &what,
        const std::function<void(QRect frame)> &checkFrame = {}) {
        browsers.clearLaunches();
        moveTo(pointer);
        ClickAsThePickerAppears clicker(xvfb.display());
        ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0) << what;
        ASSERT_TRUE(clicker.click(clicks)) << what;
        ASSERT_TRUE(waitUntil([&] { return pickerShown(); })) << what;
        const auto frame = onlyWindowFrame();
        ASSERT_TRUE(frame) << what;
        if (checkFrame)
            checkFrame(*frame);

        const PickerLayout::Zone rest =
            PickerLayout(2).zoneAt(QPointF(pointer) - QRectF(*frame).center());
        const bool restsOnFirst = rest == PickerLayout::Zone::slice(0);
        xdotool({QStringLiteral("key"), restsOnFirst ? QStringLiteral("2") : QStringLiteral("1")});
        const StandInLaunch chosen = restsOnFirst ? inFirefox(exampleLink) : inChrome(exampleLink);
        EXPECT_EQ(browsers.waitForLaunches(1), QList<StandInLaunch>{chosen}) << what;
        ASSERT_TRUE(waitUntil([&] { return !pickerShown(); })) << what;
    }

    // A point `distance` from `center` toward slice `slice` of two.
    static QPoint towardSlice(QPointF center, int slice, double distance) {
        const double angle = PickerLayout(2).sliceAngle(slice);
        return (center + QPointF(distance * std::sin(angle), -distance * std::cos(angle)))
            .toPoint();
    }

    // The voluntary and forced context switches of vorlotap's main thread so far: one at least
    // for every time it wakes up.
    qint64 mainThreadWakeUps() {
        const QString pid = QString::number(vorlotap->pid());
        QFile status(QStringLiteral("/proc/%1/task/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        qint64 total = 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        return total;
    }

    QProcess windowManager;
    std::unique_ptr<WitnessWindow> witness;
};

// Near an edge the picker is pushed inwards, so the pointer rests on a slice or beyond the disc,
// not on the centre: the click (or double click) that brought the picker up, ending right after
// it appeared, chooses nothing and cancels nothing.
TEST_P(PickerTakesOnlyItsInputTest, AClickWhereThePointerRestedAsThePickerAppearedAnswersNothing) {
    const struct {
        const char *where;
        QPoint pointer;
    } places[] = {
        {"20 px above the bottom", {640, 780}},
        {"60 px above the bottom", {640, 740}},
        {"80 px from the right", {1200, 300}},
        {"in the bottom right corner", {1275, 795}},
    };
    for (const auto &place : places) {
        for (const int clicks : {1, 2}) {
            ASSERT_NO_FATAL_FAILURE(clickAsThePickerAppearsThenChooseByKey(
                place.pointer, clicks,
                std::string(place.where) + ", clicks: " + std::to_string(clicks)));
        }
    }
    EXPECT_TRUE(witness->keys().isEmpty()) << witness->keys().join(u' ').toStdString();
}

// A panel along the bottom keeps the picker above it, so a pointer in the corner rests on the
// panel, beside the picker: the click that brought the picker up still answers nothing.
TEST_P(PickerTakesOnlyItsInputTest, AClickOnAPanelWhereThePointerRestedAnswersNothing) {
    if (!GetParam())
        GTEST_SKIP() << "without a window manager nothing keeps windows off a panel";
    constexpr int panelHeight = 40;
    DockPanel panel(xvfb.display(), panelHeight);
    ASSERT_TRUE(waitUntil([&] { return panel.isReserved(); })) << "openbox reserved no room";
    const QPoint onThePanel(1275, 795);
    for (const int clicks : {1, 2}) {
        ASSERT_NO_FATAL_FAILURE(clickAsThePickerAppearsThenChooseByKey(
            onThePanel, clicks, "clicks: " + std::to_string(clicks), [&](QRect frame) {
                const PickerLayout layout(2);
                const QPointF center = QRectF(frame).center();
                EXPECT_LE(center.y() + layout.discRadius, 800 - panelHeight)
                    << "the disc covers the panel";
                EXPECT_EQ(layout.zoneAt(QPointF(onThePanel) - center),
                          PickerLayout::Zone::outside());
            }));
    }
    EXPECT_TRUE(witness->keys().isEmpty()) << witness->keys().join(u' ').toStdString();
}

// The picker lets go of the keyboard and the mouse the moment a choice ends its session, not when
// its window has faded out.
TEST_P(PickerTakesOnlyItsInputTest, KeysAndClicksRightAfterAChoiceReachTheWindowBeneath) {
    const struct {
        const char *what;
        QStringList after; // xdotool's commands after the choice
        QStringList keys;
        int clicks;
    } cases[] = {
        {"a key 80 ms later",
         {QStringLiteral("key"), QStringLiteral("z")},
         {QStringLiteral("z")},
         0},
        {"a click 80 ms later on the fading picker",
         {QStringLiteral("click"), QStringLiteral("1")},
         {},
         1},
    };
    int clicksBefore = 0;
    QStringList keysBefore;
    for (const auto &c : cases) {
        browsers.clearLaunches();
        ASSERT_NO_FATAL_FAILURE(showThePicker(exampleLink)) << c.what;
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("2"), QStringLiteral("sleep"),
                            QStringLiteral("0.08")} +
                c.after);
        EXPECT_EQ(browsers.waitForLaunches(1), QList<StandInLaunch>{inFirefox(exampleLink)})
            << c.what;
        const QStringList keys = keysBefore + c.keys;
        const int clicks = clicksBefore + c.clicks;
        EXPECT_TRUE(waitUntil([&] {
            return witness->keys() == keys && witness->clicks() == clicks;
        })) << c.what
            << ": the window beneath got keys \"" << witness->keys().join(u' ').toStdString()
            << "\" and " << witness->clicks() << " clicks";
        keysBefore = witness->keys();
        clicksBefore = witness->clicks();
        ASSERT_TRUE(waitUntil([&] { return !pickerShown(); })) << c.what;
    }
}

// A choosing key held down: its repeats reach no window, and the next key goes to the window
// beneath.
TEST_P(PickerTakesOnlyItsInputTest, TheRepeatsOfAHeldChoosingKeyReachNoWindow) {
    const struct {
        QString key;
        QList<StandInLaunch> launches;
    } cases[] = {
        {QStringLiteral("2"), {inFirefox(exampleLink)}},
        {QStringLiteral("Escape"), {}},
    };
    for (const auto &c : cases) {
        browsers.clearLaunches();
        const QStringList keysBefore = witness->keys();
        ASSERT_NO_FATAL_FAILURE(showThePicker(exampleLink)) << c.key.toStdString();
        xdotool({QStringLiteral("keydown"), c.key, QStringLiteral("sleep"), QStringLiteral("0.8"),
                 QStringLiteral("keyup"), c.key, QStringLiteral("key"), QStringLiteral("z")});
        EXPECT_TRUE(waitUntil([&] { return witness->keys().size() > keysBefore.size(); }))
            << c.key.toStdString();
        EXPECT_EQ(witness->keys().mid(keysBefore.size()), QStringList{QStringLiteral("z")})
            << c.key.toStdString();
        EXPECT_EQ(browsers.waitForLaunches(int(c.launches.size())), c.launches)
            << c.key.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !pickerShown(); })) << c.key.toStdString();
    }
}

// Links wait behind the picker and the application stalls while digits are typed for them: each
// digit answers its own link, in order, none lost.
TEST_P(PickerTakesOnlyItsInputTest, DigitsTypedAheadAnswerTheWaitingLinksInOrder) {
    QStringList links;
    QStringList digits;
    QList<StandInLaunch> expected;
    for (int i = 0; i < 12; ++i) {
        links.append(QStringLiteral("https://typed-ahead.example/%1").arg(i));
        digits.append(i % 2 ? QStringLiteral("2") : QStringLiteral("1"));
        expected.append(i % 2 ? inFirefox(links.last()) : inChrome(links.last()));
    }
    moveTo(atThePicker);
    ASSERT_EQ(vorlotap->send(links).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return pickerShown(); }));

    ASSERT_EQ(::kill(pid_t(vorlotap->pid()), SIGSTOP), 0);
    xdotool(QStringList{QStringLiteral("key")} + digits);
    ASSERT_EQ(::kill(pid_t(vorlotap->pid()), SIGCONT), 0);

    QList<StandInLaunch> launches = browsers.waitForLaunches(int(expected.size()));
    const auto byLink = [](const StandInLaunch &a, const StandInLaunch &b) {
        return a.arguments < b.arguments;
    };
    std::sort(launches.begin(), launches.end(), byLink);
    std::sort(expected.begin(), expected.end(), byLink);
    EXPECT_EQ(launches, expected);
    EXPECT_TRUE(witness->keys().isEmpty()) << witness->keys().join(u' ').toStdString();
}

// Resting under a picker that nobody answers, the pointer is not looked at over and over: the
// application sleeps until something happens.
TEST_P(PickerTakesOnlyItsInputTest, APickerAtRestLetsTheApplicationSleep) {
    ASSERT_NO_FATAL_FAILURE(showThePicker(exampleLink));
    qint64 wakeUps = 0;
    EXPECT_TRUE(waitUntil([&] {
        const qint64 before = mainThreadWakeUps();
        QThread::msleep(500);
        wakeUps = mainThreadWakeUps() - before;
        return before >= 0 && wakeUps < 10;
    })) << wakeUps
        << " wake-ups in half a second";
    xdotool({QStringLiteral("key"), QStringLiteral("1")});
    EXPECT_EQ(browsers.waitForLaunches(1), QList<StandInLaunch>{inChrome(exampleLink)});
}

// Return pressed in the same instant as the pointer moves onto a slice, on the pixel where the
// previous session ended: it opens that slice.
TEST_P(PickerTakesOnlyItsInputTest, ReturnRightAfterAMoveOntoASliceOpensIt) {
    const QPoint firstSlice = towardSlice(atThePicker, 0, PickerLayout(2).ringRadius);
    for (int session = 0; session < 8; ++session) {
        const QString link = QStringLiteral("https://moved.example/%1").arg(session);
        ASSERT_NO_FATAL_FAILURE(showThePicker(link)) << "session " << session + 1;
        xdotool({QStringLiteral("mousemove"), QString::number(firstSlice.x()),
                 QString::number(firstSlice.y()), QStringLiteral("key"), QStringLiteral("Return")});
        const QList<StandInLaunch> launches = browsers.waitForLaunches(session + 1);
        ASSERT_EQ(launches.size(), session + 1) << "session " << session + 1 << " opened nothing";
        EXPECT_EQ(launches.last(), inChrome(link));
        ASSERT_TRUE(waitUntil([&] { return !pickerShown(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, PickerTakesOnlyItsInputTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

} // namespace
