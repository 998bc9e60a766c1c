#include "platform/linux/DesktopAccessibilityAccess.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// PATH holds only a folder of stand-in settings programs that record their arguments.
class DesktopAccessibilityAccessTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(folder.path()));
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    void installSettingsProgram(const QString &name) {
        QFile script(folder.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Only shell built-ins: PATH holds nothing else.
        script.write("#!/bin/sh\nprintf '%s %s' \"${0##*/}\" \"$*\" > " +
                     QFile::encodeName(recordPath()) + "\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString recordPath() const { return folder.filePath(QStringLiteral("ran")); }
    QString recorded() const {
        QFile record(recordPath());
        return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
    }

    QTemporaryDir folder;
    QByteArray savedPath;
    DesktopAccessibilityAccess access;
};

TEST_F(DesktopAccessibilityAccessTest, OpensTheAccessibilityPanelOfTheInstalledDesktop) {
    const struct {
        const char *program;
        const char *ran;
    } cases[] = {
        {"gnome-control-center", "gnome-control-center universal-access"},
        {"systemsettings", "systemsettings kcm_access"},
        {"xfce4-accessibility-settings", "xfce4-accessibility-settings "},
    };
    for (const auto &c : cases) {
        QFile::remove(recordPath());
        for (const QString &entry : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(entry));
        installSettingsProgram(QString::fromLatin1(c.program));
        EXPECT_TRUE(access.openSettings()) << c.program;
        EXPECT_TRUE(waitUntil([&] { return !recorded().isEmpty(); })) << c.program;
        EXPECT_EQ(recorded(), QString::fromLatin1(c.ran));
    }
}

TEST_F(DesktopAccessibilityAccessTest, ReportsFalseWhenNoDesktopSettingsExist) {
    EXPECT_FALSE(access.openSettings());
}

} // namespace
