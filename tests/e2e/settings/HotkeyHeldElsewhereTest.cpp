#include "SettingsOnDisplay.h"

#include "support/ConfigRecords.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Another X client on the same display that grabs Ctrl+Alt+Space first, as a desktop's own
// shortcut or another program would.
class KeyHolder {
public:
    explicit KeyHolder(const QString &display)
        : display_(XOpenDisplay(display.toLocal8Bit().constData())) {}
    ~KeyHolder() {
        if (display_)
            XCloseDisplay(display_);
    }
    KeyHolder(const KeyHolder &) = delete;
    KeyHolder &operator=(const KeyHolder &) = delete;

    bool grab() {
        if (!display_)
            return false;
        XGrabKey(display_, space(), ControlMask | Mod1Mask, DefaultRootWindow(display_), False,
                 GrabModeAsync, GrabModeAsync);
        XSync(display_, False);
        return true;
    }
    void letGo() {
        XUngrabKey(display_, space(), ControlMask | Mod1Mask, DefaultRootWindow(display_));
        XSync(display_, False);
    }

private:
    int space() const { return XKeysymToKeycode(display_, XK_space); }

    Display *display_;
};

// The list of targets, which only the Targets pane shows.
const SettingsControl targetsList{{150, 200}, QStringLiteral("list: Corvel targets")};

using HotkeyHeldElsewhereTest = SettingsOnDisplayTest;

} // namespace

TEST_F(HotkeyHeldElsewhereTest, AShortcutAnotherClientHoldsIsReportedAndTakenOnceItIsFree) {
    KeyHolder holder(xvfb.display());
    ASSERT_TRUE(holder.grab());
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {browserTarget(QStringLiteral("FIREFOX"), QStringLiteral("Firefox"),
                                    QStringLiteral("org.mozilla.firefox"))};
    config.rules = {routingRule(QStringLiteral("RULE"), QStringLiteral("rule.example"),
                                QStringLiteral("FIREFOX"))};
    ASSERT_NO_FATAL_FAILURE(startWith(config));
    EXPECT_TRUE(vorlotap->log().contains(
        QStringLiteral("Couldn't register plain-text hotkey Ctrl+Alt+Space")))
        << vorlotap->log().toStdString();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(clickOn(generalTab));
    ASSERT_NO_FATAL_FAILURE(waitFor(shortcutRecorder));
    screenshot(QStringLiteral("general-hotkey-held-elsewhere"));
    ASSERT_NO_FATAL_FAILURE(selectTextInAnotherClient());

    // The other client lets go; the General pane, shown again, takes the key, and the next
    // press routes the selection.
    holder.letGo();
    ASSERT_NO_FATAL_FAILURE(clickOn(targetsTab));
    ASSERT_NO_FATAL_FAILURE(waitFor(targetsList));
    ASSERT_NO_FATAL_FAILURE(clickOn(generalTab));
    ASSERT_NO_FATAL_FAILURE(waitFor(shortcutRecorder));
    screenshot(QStringLiteral("general-hotkey-active"));
    ASSERT_TRUE(waitUntil([&] {
        pressKeys(QStringLiteral("ctrl+alt+space"));
        return !browsers.waitForLaunches(1, std::chrono::seconds(1)).isEmpty();
    })) << vorlotap->log().toStdString();
    const QList<StandInLaunch> expected{
        {QStringLiteral("firefox"), {QStringLiteral("https://rule.example/selected")}}};
    EXPECT_EQ(browsers.launches().mid(0, 1), expected);
}
