#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

// Run by saveScreenshot() (Screenshot.h) in a process of its own on the
// test's X server.
TEST(ScreenGrabber, DISABLED_SavesTheScreen) {
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->grabWindow(0).save(qEnvironmentVariable("VORLOTAP_SCREENSHOT_FILE")));
}
