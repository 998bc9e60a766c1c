#include "platform/linux/CorvelCarbonHotKey.h"
#include "platform/linux/XTestCopyKeystroke.h"
#include "support/WaitUntil.h"
#include "support/XvfbServer.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace {

constexpr std::uint32_t space = 49;
constexpr std::uint32_t insert = 114; // the key in the Help key's place
constexpr std::uint32_t x = 7;
constexpr std::uint32_t control = 0x1000;
constexpr std::uint32_t controlOption = 0x1800;

// The grabs, XTest and xdotool all talk to a private X server.
class X11HotKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
    }

    // Presses keys the way the user would, from another X client.
    void xdotool(const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), xvfb.display());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(process.waitForFinished(patientTimeoutMs));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    QByteArray display() const { return xvfb.display().toLocal8Bit(); }

    XvfbServer xvfb;
};

} // namespace

TEST_F(X11HotKeyTest, FiresOncePerPressWhateverTheLockKeys) {
    CorvelCarbonHotKey hotKey(display());
    int presses = 0;
    ASSERT_TRUE(hotKey.registerWithKeyCode(space, controlOption, [&] { ++presses; }));

    xdotool({"key", "ctrl+alt+space"});
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }));

    xdotool({"key", "Caps_Lock"});
    xdotool({"key", "ctrl+alt+space"});
    ASSERT_TRUE(waitUntil([&] { return presses == 2; }));
    xdotool({"key", "Caps_Lock"});

    // Held past the server's auto-repeat delay, the key repeats: still one press. The next
    // press after it counts again.
    xdotool({"keydown", "ctrl+alt+space", "sleep", "1", "keyup", "ctrl+alt+space"});
    xdotool({"key", "ctrl+alt+space"});
    ASSERT_TRUE(waitUntil([&] { return presses >= 4; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 4);
}

TEST_F(X11HotKeyTest, WhenThePressIsAnsweredTheKeyboardIsFreeForWhatItOpens) {
    // The witness stands for a picker that the press opens: a client that needs the keys next.
    CorvelCarbonHotKey witness(display());
    int witnessed = 0;
    ASSERT_TRUE(witness.registerWithKeyCode(x, controlOption, [&] { ++witnessed; }));
    CorvelCarbonHotKey hotKey(display());
    int presses = 0;
    ASSERT_TRUE(hotKey.registerWithKeyCode(space, controlOption, [&] {
        ++presses;
        xdotool({"key", "x"}); // Control and Option are still held
    }));

    // The user lets go of Space a moment after pressing it, and of the modifiers last.
    xdotool({"keydown", "ctrl+alt+space"});
    // Time for a press answered too early to be answered while Space is still down.
    waitUntil([&] { return presses > 0; }, 300);
    xdotool({"keyup", "space"});
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }));
    EXPECT_TRUE(waitUntil([&] { return witnessed == 1; }));
    xdotool({"keyup", "ctrl+alt"});
}

TEST_F(X11HotKeyTest, AShortcutAnotherProgramHoldsCannotBeRegistered) {
    CorvelCarbonHotKey otherProgram(display());
    ASSERT_TRUE(otherProgram.registerWithKeyCode(space, controlOption, [] {}));
    CorvelCarbonHotKey hotKey(display());
    EXPECT_FALSE(hotKey.registerWithKeyCode(space, controlOption, [] {}));
    EXPECT_FALSE(hotKey.isRegistered());

    otherProgram.unregister();
    EXPECT_TRUE(hotKey.registerWithKeyCode(space, controlOption, [] {}));
}

TEST_F(X11HotKeyTest, AnUnregisteredKeyNoLongerFires) {
    CorvelCarbonHotKey hotKey(display());
    int presses = 0;
    ASSERT_TRUE(hotKey.registerWithKeyCode(space, controlOption, [&] { ++presses; }));
    hotKey.unregister();
    // A second client's grab on the same key proves ours is gone, without waiting for silence.
    CorvelCarbonHotKey witness(display());
    int witnessed = 0;
    ASSERT_TRUE(witness.registerWithKeyCode(space, controlOption, [&] { ++witnessed; }));
    xdotool({"key", "ctrl+alt+space"});
    ASSERT_TRUE(waitUntil([&] { return witnessed == 1; }));
    EXPECT_EQ(presses, 0);
}

TEST_F(X11HotKeyTest, OnlyOurOwnHotKeyEventIsHandled) {
    CorvelCarbonHotKey hotKey(display());
    EXPECT_EQ(hotKey.hotKeyID(), (CorvelCarbonHotKey::HotKeyID{0x56544150, 1}));
    EXPECT_EQ(hotKey.handleHotKeyEvent(CorvelCarbonHotKey::HotKeyID{0x56544150, 2}),
              CorvelCarbonHotKey::eventNotHandled);
    EXPECT_EQ(hotKey.handleHotKeyEvent(CorvelCarbonHotKey::HotKeyID{0x41424344, 1}),
              CorvelCarbonHotKey::eventNotHandled);
    EXPECT_EQ(hotKey.handleHotKeyEvent(std::nullopt), CorvelCarbonHotKey::eventNotHandled);
    // Ours is handled even without a callback.
    EXPECT_EQ(hotKey.handleHotKeyEvent(hotKey.hotKeyID()), CorvelCarbonHotKey::handled);
}

TEST_F(X11HotKeyTest, TheCopyChordWaitsForTheHotkeysKeysToBeReleased) {
    // Another client listens for exactly Ctrl+Insert, as a copying application would.
    CorvelCarbonHotKey application(display());
    int copies = 0;
    ASSERT_TRUE(application.registerWithKeyCode(insert, control, [&] { ++copies; }));
    XTestCopyKeystroke copy(display());

    xdotool({"keydown", "alt"});
    std::optional<bool> posted;
    copy.postCopy([&](bool made) { posted = made; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(posted);
    xdotool({"keyup", "alt"});
    ASSERT_TRUE(waitUntil([&] { return posted.has_value() && copies == 1; }));
    EXPECT_TRUE(*posted);

    // The hotkey's own key, released after its modifiers, still holds the hotkey's grab: the
    // chord would reach that grab rather than the application.
    xdotool({"keydown", "space"});
    posted.reset();
    copy.postCopy([&](bool made) { posted = made; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(posted);
    xdotool({"keyup", "space"});
    ASSERT_TRUE(waitUntil([&] { return posted.has_value() && copies == 2; }));
}

// On a Wayland session XTest reaches only X11 windows, and the focus may be in a Wayland window:
// the chord goes out only while the focus is in an X11 application's window (one the window
// manager marked with WM_STATE).
TEST_F(X11HotKeyTest, OnAWaylandSessionTheCopyChordGoesOnlyIntoAFocusedX11Window) {
    CorvelCarbonHotKey application(display());
    int copies = 0;
    ASSERT_TRUE(application.registerWithKeyCode(insert, control, [&] { ++copies; }));
    XTestCopyKeystroke copy(display(), true);
    Display *x = XOpenDisplay(display().constData());
    ASSERT_NE(x, nullptr);
    const Window root = DefaultRootWindow(x);
    const Window plain = XCreateSimpleWindow(x, root, 0, 0, 50, 50, 0, 0, 0);
    const Window managed = XCreateSimpleWindow(x, root, 60, 0, 50, 50, 0, 0, 0);
    const Window inside = XCreateSimpleWindow(x, managed, 0, 0, 10, 10, 0, 0, 0);
    const Atom wmState = XInternAtom(x, "WM_STATE", False);
    const long normalState[2] = {1, 0};
    XChangeProperty(x, managed, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(normalState), 2);
    for (const Window window : {plain, managed, inside})
        XMapWindow(x, window);
    XSync(x, False);

    struct Case {
        const char *focus;
        Window window;
        bool sent;
    };
    const Case cases[] = {
        {"nowhere (a Wayland window has the keyboard)", None, false},
        {"the pointer's root", PointerRoot, false},
        {"a window of the window manager's own", plain, false},
        {"an X11 application", managed, true},
        {"a child of an X11 application's window", inside, true},
    };
    int sent = 0;
    for (const Case &c : cases) {
        XSetInputFocus(x, c.window, RevertToNone, CurrentTime);
        XSync(x, False);
        std::optional<bool> done;
        copy.postCopy([&](bool answered) { done = answered; });
        ASSERT_TRUE(waitUntil([&] { return done.has_value(); })) << c.focus;
        sent += c.sent;
    }
    // A last chord from the user: the application sees the chords in the order they were sent,
    // so once it has counted this one, it has counted every chord sent before.
    XSetInputFocus(x, PointerRoot, RevertToNone, CurrentTime);
    XSync(x, False);
    xdotool({"key", "ctrl+Insert"});
    ASSERT_TRUE(waitUntil([&] { return copies > sent; }));
    EXPECT_EQ(copies, sent + 1);
    XCloseDisplay(x);
}
