#include "links/PlainTextLinkService.h"
#include "LinkHandlingDoubles.h"
#include "links/URLEventHandler.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(PlainTextLinkService, HandsTheTextToTheLinkHandlerAfterReturning) {
    MemoryLiveConfig config;
    BrowserTarget browser;
    browser.id = QStringLiteral("B");
    config.live.targets = {browser};
    config.live.alwaysAsk = false;
    RecordingOpener opener;
    FakePicker picker;
    RecordingHud hud;
    URLEventHandler handler(config, opener, picker, hud, [] {});
    handler.setReady();
    PlainTextLinkService service(handler);

    service.openWithVorlotap(QStringLiteral("see https://example.org/x and more"));
    service.openWithVorlotap(QStringLiteral("no link here"));
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(hud.shown.isEmpty());

    QCoreApplication::processEvents();
    EXPECT_EQ(opener.opened, QStringList{"B https://example.org/x"});
    EXPECT_EQ(hud.shown, QStringList{"No link found|exclamationmark.circle"});
}
