#include "model/ThemeIconFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Two folders of themes and a pixmaps folder. "Fixture" inherits from "Parent", which inherits
// back from "Fixture"; both fall back on "hicolor". Sizes in "Fixture", in index order:
// 16 fixed, 32 within 4, 34 fixed, 48 fixed, 24 at twice the scale, 8 to 512 scalable.
class ThemeIconFilesTest : public testing::Test {
protected:
    ThemeIconFilesTest() {
        write(QStringLiteral("first/Fixture/index.theme"),
              "[Icon Theme]\nName=Fixture\nInherits=Parent, Missing\n"
              "Directories=16x16/apps,32x32/apps,34x34/apps,48x48/apps,scalable/apps,unsized\n"
              "ScaledDirectories=24x24@2/apps\n\n"
              "# a comment\n[16x16/apps]\nSize=16\nType=Fixed\n\n"
              "[32x32/apps]\nSize=32\nType=Threshold\nThreshold=4\n\n"
              "[34x34/apps]\nSize=34\nType=Fixed\n\n"
              "[48x48/apps]\nSize=48\nType=Fixed\n\n"
              "[24x24@2/apps]\nSize=24\nScale=2\nType=Fixed\n\n"
              "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        write(QStringLiteral("first/Parent/index.theme"),
              "[Icon Theme]\nInherits=Fixture\nDirectories=apps\n[apps]\nSize=48\n");
        write(QStringLiteral("second/hicolor/index.theme"),
              "[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Fixed\n");
        for (const char *file :
             {"first/Fixture/16x16/apps/sized.png", "first/Fixture/48x48/apps/sized.png",
              "first/Fixture/32x32/apps/near.png", "first/Fixture/34x34/apps/near.png",
              "first/Fixture/16x16/apps/sharp.png", "first/Fixture/24x24@2/apps/sharp.png",
              "first/Fixture/48x48/apps/both.svg", "first/Fixture/48x48/apps/both.png",
              "first/Fixture/48x48/apps/wide.png", "first/Fixture/scalable/apps/wide.svg",
              "first/Fixture/unsized/lost.png", "second/Fixture/48x48/apps/elsewhere.png",
              "first/Parent/apps/inherited.png", "second/hicolor/48x48/apps/inherited.png",
              "second/hicolor/48x48/apps/common.png", "pixmaps/plain.xpm", "pixmaps/common.png"})
            write(QString::fromUtf8(file), "picture");
    }

    void write(const QString &relativePath, const QByteArray &bytes) {
        const QString path = root.path() + u'/' + relativePath;
        ASSERT_TRUE(QDir().mkpath(path.section(u'/', 0, -2)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ThemeIconFiles files(const QString &themeName) const {
        return ThemeIconFiles(
            {themeName,
             {root.path() + QStringLiteral("/first"), root.path() + QStringLiteral("/second")},
             {root.path() + QStringLiteral("/pixmaps")}});
    }

    // The file found, relative to the fixture's folder, or "(none)".
    std::string found(const ThemeIconFiles &lookup, const QString &iconName, int side) const {
        const std::optional<QString> path = lookup.filePath(iconName, side);
        return path ? QDir(root.path()).relativeFilePath(*path).toStdString() : "(none)";
    }

    QTemporaryDir root;
};

TEST_F(ThemeIconFilesTest, FindsTheFileOfTheBestSizeInTheThemeItsParentsHicolorOrPixmaps) {
    const struct {
        const char *theme;
        const char *icon;
        int side;
        const char *expected;
    } cases[] = {
        {"Fixture", "sized", 16, "first/Fixture/16x16/apps/sized.png"},
        {"Fixture", "sized", 48, "first/Fixture/48x48/apps/sized.png"},
        // No folder fits: the closest size wins.
        {"Fixture", "sized", 20, "first/Fixture/16x16/apps/sized.png"},
        {"Fixture", "sized", 128, "first/Fixture/48x48/apps/sized.png"},
        // 34 is within 4 of 32, and that folder comes first in the index.
        {"Fixture", "near", 34, "first/Fixture/32x32/apps/near.png"},
        // Out of every range, 37 is 1 past 32's and 3 past 34.
        {"Fixture", "near", 37, "first/Fixture/32x32/apps/near.png"},
        // 24 at twice the scale is the closest to 48 pixels, though it fits no side exactly.
        {"Fixture", "sharp", 48, "first/Fixture/24x24@2/apps/sharp.png"},
        {"Fixture", "sharp", 16, "first/Fixture/16x16/apps/sharp.png"},
        {"Fixture", "wide", 48, "first/Fixture/48x48/apps/wide.png"},
        {"Fixture", "wide", 256, "first/Fixture/scalable/apps/wide.svg"},
        {"Fixture", "both", 48, "first/Fixture/48x48/apps/both.png"},
        // A theme's folders may be spread over several folders of themes.
        {"Fixture", "elsewhere", 48, "second/Fixture/48x48/apps/elsewhere.png"},
        {"Fixture", "inherited", 48, "first/Parent/apps/inherited.png"},
        {"Fixture", "common", 48, "second/hicolor/48x48/apps/common.png"},
        {"Fixture", "plain", 48, "pixmaps/plain.xpm"},
        // A folder the index lists without a size of its own holds nothing.
        {"Fixture", "lost", 48, "(none)"},
        {"Fixture", "nowhere", 48, "(none)"},
        // A theme that is not installed leaves hicolor and the pixmaps.
        {"Missing", "sized", 48, "(none)"},
        {"Missing", "inherited", 48, "second/hicolor/48x48/apps/inherited.png"},
        {"Missing", "plain", 48, "pixmaps/plain.xpm"},
        {"", "common", 48, "second/hicolor/48x48/apps/common.png"},
        // Names are names, never paths.
        {"Fixture", "../Fixture/48x48/apps/sized", 48, "(none)"},
        {"Fixture", "..", 48, "(none)"},
        {"Fixture", "", 48, "(none)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 at %3").arg(c.theme, c.icon).arg(c.side).toStdString());
        EXPECT_EQ(found(files(QString::fromUtf8(c.theme)), QString::fromUtf8(c.icon), c.side),
                  c.expected);
    }
}

// A pipe under an icon's name is no icon file: reading it would wait for a writer.
TEST_F(ThemeIconFilesTest, OnlyFilesAreIcons) {
    const QString pipe = root.path() + QStringLiteral("/first/Fixture/16x16/apps/piped.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(
        QDir().mkpath(root.path() + QStringLiteral("/first/Fixture/48x48/apps/folder.png")));
    write(QStringLiteral("first/Fixture/48x48/apps/piped.png"), "picture");

    EXPECT_EQ(found(files(QStringLiteral("Fixture")), QStringLiteral("piped"), 16),
              "first/Fixture/48x48/apps/piped.png");
    EXPECT_EQ(found(files(QStringLiteral("Fixture")), QStringLiteral("folder"), 48), "(none)");
}

} // namespace
