#include "e2e/shell/RunningVorlotapTest.h"

#include <memory>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace e2e;

// Another X client with the keyboard focus that holds the keyboard grabbed, as an open menu or a
// drag does, and notes the keys that reach it.
class KeyboardHolder {
public:
    explicit KeyboardHolder(const QString &display)
        : display_(XOpenDisplay(display.toLocal8Bit().constData())) {
        if (!display_)
            return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = KeyPressMask;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    ~KeyboardHolder() {
        if (display_)
            XCloseDisplay(display_);
    }
    KeyboardHolder(const KeyboardHolder &) = delete;
    KeyboardHolder &operator=(const KeyboardHolder &) = delete;

    bool grab() {
        if (!display_)
            return false;
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        return tryGrab() == GrabSuccess;
    }
    void letGo() {
        XUngrabKeyboard(display_, CurrentTime);
        XSync(display_, False);
    }
    // Lets go and types `key` in the same instant, before anyone else could grab the keyboard.
    void letGoAndType(const char *key) {
        XUngrabKeyboard(display_, CurrentTime);
        const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(key));
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }
    // Whether some other client holds the keyboard now: a grab of ours is refused.
    bool heldElsewhere() {
        if (tryGrab() == AlreadyGrabbed)
            return true;
        letGo();
        return false;
    }
    int keysReceived() {
        XSync(display_, False);
        XEvent event;
        while (XCheckWindowEvent(display_, window_, KeyPressMask, &event))
            ++keys_;
        return keys_;
    }

private:
    int tryGrab() {
        const int status =
            XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XSync(display_, False);
        return status;
    }

    Display *display_;
    Window window_ = 0;
    int keys_ = 0;
};

const QPoint atThePicker(640, 400);
const QPoint onTheHolder(50, 50);

class PickerKeyboardHeldElsewhereTest : public RunningVorlotapTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunningVorlotapTest::SetUp());
        holder = std::make_unique<KeyboardHolder>(xvfb.display());
    }

    void showThePickerWhileTheKeyboardIsHeld() {
        ASSERT_TRUE(holder->grab());
        ASSERT_NO_FATAL_FAILURE(startWith(twoBrowsers()));
        xdotool({QStringLiteral("mousemove"), QString::number(atThePicker.x()),
                 QString::number(atThePicker.y())});
        ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
        ASSERT_TRUE(waitUntil([&] { return pickerShown(); }));
    }

    static constexpr const char *neverGotTheKeyboard = "The picker never got the keyboard";

    std::unique_ptr<KeyboardHolder> holder;
};

// The picker takes the keyboard as soon as the other client lets go: the keys then act on it
// and none reaches the other client.
TEST_F(PickerKeyboardHeldElsewhereTest, TakesTheKeyboardOnceTheOtherClientLetsGo) {
    ASSERT_NO_FATAL_FAILURE(showThePickerWhileTheKeyboardIsHeld());
    holder->letGo();
    ASSERT_TRUE(waitUntil([&] { return holder->heldElsewhere(); }))
        << "the picker does not take the keyboard";

    xdotool({QStringLiteral("key"), QStringLiteral("2")});
    const QList<StandInLaunch> expected = {{QStringLiteral("firefox"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
    EXPECT_EQ(holder->keysReceived(), 0);
    EXPECT_FALSE(vorlotap->log().contains(QLatin1String(neverGotTheKeyboard)));
}

// No key slips to the other client between its letting go and the picker taking the keyboard.
TEST_F(PickerKeyboardHeldElsewhereTest, AKeyTypedTheMomentTheOtherClientLetsGoActsOnThePicker) {
    ASSERT_NO_FATAL_FAILURE(showThePickerWhileTheKeyboardIsHeld());
    holder->letGoAndType("2");

    const QList<StandInLaunch> expected = {{QStringLiteral("firefox"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
    EXPECT_EQ(holder->keysReceived(), 0);
    ASSERT_TRUE(waitUntil([&] { return !pickerShown(); }));
    EXPECT_FALSE(holder->heldElsewhere()) << "the picker kept the keyboard";
}

TEST_F(PickerKeyboardHeldElsewhereTest, ASessionThatNeverGetsTheKeyboardSaysSoOnce) {
    ASSERT_NO_FATAL_FAILURE(showThePickerWhileTheKeyboardIsHeld());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    // A click far from the picker still ends it.
    xdotool({QStringLiteral("mousemove"), QString::number(onTheHolder.x()),
             QString::number(onTheHolder.y()), QStringLiteral("click"), QStringLiteral("1")});

    ASSERT_TRUE(waitUntil([&] { return !pickerShown(); }));
    ASSERT_TRUE(vorlotap->waitForLog(QLatin1String(neverGotTheKeyboard)));
    EXPECT_EQ(vorlotap->log().count(QLatin1String(neverGotTheKeyboard)), 1);
    EXPECT_EQ(holder->keysReceived(), 1) << "Escape went to the client that holds the keyboard";
    EXPECT_TRUE(browsers.launches().isEmpty());
}

} // namespace
