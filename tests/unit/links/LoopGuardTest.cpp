#include "links/LoopGuard.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A folder on PATH holding a link to the running executable, as an installed copy of us would be.
class LoopGuardTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), ourLink()));
        savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(folder.path()) + ":" + savedPath);
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    QString ourLink() const { return folder.filePath(QStringLiteral("my-router")); }

    QTemporaryDir folder;
    QByteArray savedPath;
    LoopGuard guard{QStringLiteral("vorlotap"), QCoreApplication::applicationFilePath()};
};

TEST_F(LoopGuardTest, RefusesEverythingThatLeadsBackToUs) {
    const struct {
        const char *id;
        QString exec;
        bool leadsBack;
    } cases[] = {
        {"firefox", "/usr/lib/firefox-esr/firefox-esr %u", false},
        {"org.mozilla.firefox", "flatpak run org.mozilla.firefox @@u %U @@", false},
        {"gio-wrapper", "gio launch firefox.desktop %u", false},
        {"vorlotap", "/opt/somewhere/else %u", true},
        {"VorLoTap", "/opt/somewhere/else %u", true},
        {"vorlotap-helper", "/opt/somewhere/else %u", false},
        {"copy", QCoreApplication::applicationFilePath() + " %u", true},
        {"symlinked", '"' + ourLink() + "\" %U", true},
        {"on-path", "my-router --flag %U", true},
        {"env-prefixed", "env GDK_BACKEND=x11 my-router %U", true},
        {"other-install", "/usr/local/bin/vorlotap %U", true},
        {"xdg", "xdg-open %u", true},
        {"xdg-full-path", "/usr/bin/xdg-open %u", true},
        {"gio-open", "gio open %u", true},
        {"exo", "exo-open --launch WebBrowser %u", true},
        {"kde", "kde-open5 %u", true},
        {"sensible", "env A=1 B=2 sensible-browser %u", true},
        {"unreadable", "\"unclosed %u", true},
        {"only-env", "env A=1", true},
    };
    for (const auto &c : cases) {
        const ApplicationInfo application{c.id, "/apps/x.desktop", "X", "x", c.exec};
        EXPECT_EQ(guard.leadsBackToUs(application), c.leadsBack) << c.id;
    }
}

} // namespace
