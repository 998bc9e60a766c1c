#include "ConfigStoreFixture.h"
#include "support/IconImages.h"

#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <sys/stat.h>

namespace {

class ConfigStoreIconsTest : public ConfigStoreFixture {
protected:
    void SetUp() override { store = makeStore(); }

    QString writeImage(const QString &name, QSize size, QColor colour) const {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = root.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QImage imported(const ImportedIcon &icon) const {
        return QImage(iconsFolder() + QLatin1Char('/') + icon.fileName.value_or(QString()));
    }

    static BrowserTarget iconTarget(const QString &id, std::optional<QString> icon,
                                    bool opensPrivately) {
        BrowserTarget result = target(id, QStringLiteral("org.mozilla.firefox"), opensPrivately);
        result.customIconPath = std::move(icon);
        return result;
    }

    // The colour of an icon at a point given in parts of its side.
    static QColor colourAt(const QImage &icon, double x, double y) {
        return icon.pixelColor(static_cast<int>(x * icon.width()),
                               static_cast<int>(y * icon.height()));
    }

    // Opening a pipe for reading waits for a writer: reading it as an image would hang.
    QString makePipe() const {
        const QString path = root.path() + QStringLiteral("/pipe.png");
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    std::unique_ptr<ConfigStore> store;
};

struct ImportSizeCase {
    QSize image;
    int side;
    QRect drawn; // in pixels of the result
};

TEST_F(ConfigStoreIconsTest, ImportGivesASquarePngWithTheImageCentred) {
    const ImportSizeCase cases[] = {
        {{16, 16}, 64, {0, 0, 64, 64}},
        {{100, 100}, 100, {0, 0, 100, 100}},
        {{1024, 512}, 256, {0, 64, 256, 128}},
        {{300, 600}, 256, {64, 0, 128, 256}},
    };
    for (const ImportSizeCase &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2").arg(c.image.width()).arg(c.image.height()).toStdString());
        const ImportedIcon icon =
            store->importIcon(writeImage(QStringLiteral("in.png"), c.image, Qt::red), "T");
        ASSERT_TRUE(icon) << icon.errorDescription.toStdString();
        const QImage result = imported(icon);
        EXPECT_EQ(result.size(), QSize(c.side, c.side));
        EXPECT_EQ(result.pixelColor(c.drawn.center()), QColor(Qt::red));
        if (c.drawn.top() > 0) {
            EXPECT_EQ(result.pixelColor(c.side / 2, c.drawn.top() / 2).alpha(), 0);
        }
        if (c.drawn.left() > 0) {
            EXPECT_EQ(result.pixelColor(c.drawn.left() / 2, c.side / 2).alpha(), 0);
        }
    }
}

TEST_F(ConfigStoreIconsTest, ImportNamesTheFileAfterTheBaseNameAndNeverReusesAName) {
    const QString image = writeImage(QStringLiteral("in.png"), {20, 20}, Qt::red);
    const ImportedIcon first = store->importIcon(image, QStringLiteral("My tärget: #1/x-y"));
    const ImportedIcon second = store->importIcon(image, QStringLiteral("My tärget: #1/x-y"));

    ASSERT_TRUE(first && second);
    const QRegularExpression pattern(QStringLiteral("^Mytärget1x-y-[0-9A-F]{8}\\.png$"));
    EXPECT_TRUE(pattern.match(*first.fileName).hasMatch()) << first.fileName->toStdString();
    EXPECT_TRUE(pattern.match(*second.fileName).hasMatch());
    EXPECT_NE(first.fileName, second.fileName);
}

TEST_F(ConfigStoreIconsTest, ImportOfSomethingThatIsNoImageFailsAndWritesNothing) {
    const QString text = root.path() + QStringLiteral("/notes.png");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some text\n");
    file.close();

    const QString pipe = makePipe();
    for (const QString &path :
         {text, root.path() + QStringLiteral("/missing.png"), pipe, root.path()}) {
        const ImportedIcon icon = store->importIcon(path, QStringLiteral("T"));
        EXPECT_FALSE(icon);
        EXPECT_EQ(icon.error, IconImportError::unreadable);
        EXPECT_EQ(icon.errorDescription,
                  QStringLiteral("That file isn't an image Vorlotap can read."));
    }
    EXPECT_TRUE(QDir(iconsFolder()).isEmpty());
}

TEST_F(ConfigStoreIconsTest, CustomIconPathsResolveLikeAShellWould) {
    const QString home = QDir::homePath();
    const struct {
        std::optional<QString> stored;
        std::optional<QString> resolved;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral(" \n\t"), std::nullopt},
        {QStringLiteral("~"), home},
        {QStringLiteral(" ~/Pictures/a b.png "), home + QStringLiteral("/Pictures/a b.png")},
        {QStringLiteral("~root/x.png"), QStringLiteral("/root/x.png")},
        {QStringLiteral("~no-such-user-here/x.png"), std::nullopt},
        {QStringLiteral("  /opt/icons/a.png\n"), QStringLiteral("/opt/icons/a.png")},
        {QStringLiteral("T-0A1B2C3D.png"), iconsFolder() + QStringLiteral("/T-0A1B2C3D.png")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(store->customIconPath(c.stored), c.resolved);
    }
}

TEST_F(ConfigStoreIconsTest, PrivateTargetsWearTheLockBadgeOverTheirIcon) {
    const QString custom = writeImage(QStringLiteral("green.png"), {64, 64}, Qt::green);
    const struct {
        const char *name;
        std::optional<QString> icon;
        QColor base;
    } cases[] = {
        {"custom icon", custom, Qt::green},
        {"custom icon missing", root.path() + QStringLiteral("/gone.png"), Qt::blue},
        {"custom icon is a pipe that no one writes to", makePipe(), Qt::blue},
        {"no custom icon", std::nullopt, Qt::blue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage plain = store->icon(iconTarget("P", c.icon, false));
        const QImage badged = store->icon(iconTarget("P", c.icon, true));

        EXPECT_EQ(colourAt(plain, 0.5, 0.5), c.base);
        EXPECT_EQ(colourAt(plain, 0.8, 0.8), c.base);
        EXPECT_EQ(badged.deviceIndependentSize(), QSizeF(128, 128));
        EXPECT_EQ(colourAt(badged, 0.1, 0.1), c.base);
        // The dark disc in the lower-right corner, with the white lock at its centre.
        const QColor disc = colourAt(badged, 0.71, 0.55);
        EXPECT_LT(disc.value(), c.base.value() / 2) << disc.name().toStdString();
        EXPECT_EQ(colourAt(badged, 0.75, 0.75), QColor(Qt::white));
    }
}

TEST_F(ConfigStoreIconsTest, IconsAreCachedByTheirSettingsUntilAReload) {
    const QString custom = writeImage(QStringLiteral("icon.png"), {64, 64}, Qt::green);
    EXPECT_EQ(colourAt(store->icon(iconTarget("A", custom, false)), 0.5, 0.5), QColor(Qt::green));
    store->icon(iconTarget("A", std::nullopt, true));
    store->icon(iconTarget("B", std::nullopt, true));
    EXPECT_EQ(applicationIconRequests, 1) << "targets differing only in id share one icon";

    writeImage(QStringLiteral("icon.png"), {64, 64}, Qt::yellow);
    EXPECT_EQ(colourAt(store->icon(iconTarget("B", custom, false)), 0.5, 0.5), QColor(Qt::green));

    store->reload();
    EXPECT_EQ(colourAt(store->icon(iconTarget("A", custom, false)), 0.5, 0.5), QColor(Qt::yellow));
}

// A custom icon keeps the pixel format of its file. Whoever shows it reduces it: in every format
// its fine detail must blend into an even tone, never into a dot pattern.
TEST_F(ConfigStoreIconsTest, CustomIconsOfEveryPixelFormatReduceSmoothly) {
    for (const QImage::Format format : iconFileFormats) {
        SCOPED_TRACE(format);
        const QImage striped = stripedIcon(QSize(200, 100), format);
        const QString path = root.path() + QStringLiteral("/striped-%1.png").arg(format);
        ASSERT_TRUE(striped.save(path, "PNG"));
        const QImage icon = store->icon(iconTarget("S", path, false));
        ASSERT_EQ(icon.size(), QSize(200, 100));

        const QImage reduced = icon.scaled(50, 25, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (const int x : {10, 11, 12, 25, 26})
            EXPECT_NEAR(reduced.pixelColor(x, 12).red(), 128, 24) << "at " << x;
    }
}

// An icon file may be a photograph or a huge image: it is decoded at no more than the largest
// size an icon is drawn, and a small vector icon is drawn from its paths at that size.
TEST_F(ConfigStoreIconsTest, CustomIconsAreDecodedNoLargerThanTheyAreDrawn) {
    const int most = TargetIcons::drawnMaxSide;
    const auto writeMono = [this](const QString &name, QSize size) {
        QImage image(size, QImage::Format_Mono);
        image.fill(0);
        const QString path = root.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    };
    const QString halfRedSvg = root.path() + QStringLiteral("/half.svg");
    QFile svg(halfRedSvg);
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
              R"(<rect x="0" y="0" width="8" height="16" fill="#ff0000"/></svg>)");
    svg.close();

    const struct {
        QString path;
        QSize size;
    } cases[] = {
        {writeMono(QStringLiteral("huge.png"), {5000, 5000}), {most, most}},
        {writeMono(QStringLiteral("wide.png"), {4000, 1000}), {most, most / 4}},
        {writeMono(QStringLiteral("small.png"), {200, 100}), {200, 100}},
        {halfRedSvg, {most, most}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(store->icon(iconTarget("I", c.path, false)).size(), c.size);
    }

    // Drawn from the vector: the edge of the red half is sharp at full size.
    const QImage drawn = store->icon(iconTarget("I", halfRedSvg, false));
    EXPECT_EQ(drawn.pixelColor(most / 2 - 2, most / 2), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(most / 2 + 1, most / 2).alpha(), 0);
}

// A solid image file in `colour`, written from pixels in `format`: a Mono image goes out as a
// one-bit palette PNG, an Indexed8 one as an eight-bit palette, Grayscale8 as a grey PNG or JPEG.
QString writeSolidImage(const QString &path, QSize size, QImage::Format format,
                        const char *fileFormat, QColor colour) {
    QImage image;
    if (format == QImage::Format_Mono || format == QImage::Format_Indexed8) {
        image = QImage(size, format);
        image.setColorTable({colour.rgb(), qRgb(255, 255, 255)});
        image.fill(0);
    } else {
        image = QImage(size, QImage::Format_ARGB32);
        image.fill(colour);
        image.convertTo(format);
    }
    QImageWriter writer(path, fileFormat);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path;
}

QString writeSolidSvg(const QString &path, QSize size, QColor colour) {
    QFile svg(path);
    EXPECT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%2">)"
                             R"(<rect width="%1" height="%2" fill="%3"/></svg>)")
                  .arg(size.width())
                  .arg(size.height())
                  .arg(colour.name())
                  .toUtf8());
    return path;
}

// A solid GIF, which Qt cannot write: a 128-colour palette and eight-bit codes, a clear code
// before every hundred pixels so that the codes never widen.
QString writeSolidGif(const QString &path, QSize size, QColor colour) {
    const auto le16 = [](int value) {
        QByteArray bytes(2, '\0');
        bytes[0] = char(value & 0xff);
        bytes[1] = char((value >> 8) & 0xff);
        return bytes;
    };
    QByteArray gif =
        "GIF89a" + le16(size.width()) + le16(size.height()) + QByteArray("\xf6\x00\x00", 3);
    QByteArray palette(128 * 3, '\0');
    palette[0] = char(colour.red());
    palette[1] = char(colour.green());
    palette[2] = char(colour.blue());
    gif += palette + "\x2c" + le16(0) + le16(0) + le16(size.width()) + le16(size.height()) +
           QByteArray(1, '\0') + "\x07";
    const char clear = char(128), end = char(129);
    QByteArray codes;
    for (qint64 left = qint64(size.width()) * size.height(); left > 0; left -= 100)
        codes += clear + QByteArray(int(std::min<qint64>(left, 100)), '\0');
    codes += end;
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size()) + block;
    }
    gif += QByteArray(1, '\0') + "\x3b";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gif);
    return path;
}

// Every point of a grid over `area` of `image` is `colour`, give or take what JPEG loses.
void expectSolid(const QImage &image, const QRect &area, QColor colour) {
    for (int i = 1; i < 8; ++i) {
        for (int j = 1; j < 8; ++j) {
            const QPoint at(area.left() + area.width() * i / 8, area.top() + area.height() * j / 8);
            const QColor seen = image.pixelColor(at);
            EXPECT_TRUE(std::abs(seen.red() - colour.red()) <= 8 &&
                        std::abs(seen.green() - colour.green()) <= 8 &&
                        std::abs(seen.blue() - colour.blue()) <= 8 && seen.alpha() == 255)
                << "at " << at.x() << "," << at.y() << " "
                << seen.name(QColor::HexArgb).toStdString();
        }
    }
}

// A one-bit or palette file larger than an icon is reduced in full colour, whatever its size:
// imported, and named by hand, it looks as it does in an image viewer.
TEST_F(ConfigStoreIconsTest, ImagesOfEveryKindAndSizeKeepTheirColours) {
    const QColor blue(0, 0, 255);
    const QColor grey(128, 128, 128);
    const struct {
        QImage::Format format;
        const char *fileFormat;
        QColor colour;
    } kinds[] = {
        {QImage::Format_Mono, "png", blue},        {QImage::Format_Indexed8, "png", blue},
        {QImage::Format_Grayscale8, "png", grey},  {QImage::Format_RGB32, "png", blue},
        {QImage::Format_ARGB32, "png", blue},      {QImage::Format_RGB32, "jpeg", blue},
        {QImage::Format_Grayscale8, "jpeg", grey}, {QImage::Format_Indexed8, "gif", blue},
        {QImage::Format_Invalid, "svg", blue},
    };
    const QSize sizes[] = {{1024, 512}, {1000, 1000}, {2048, 1024}, {600, 300},
                           {512, 512},  {300, 600},   {200, 100}};
    for (const auto &kind : kinds) {
        for (const QSize size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 from format %2, %3x%4")
                             .arg(QLatin1String(kind.fileFormat))
                             .arg(kind.format)
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            const QString path = root.path() + QStringLiteral("/solid-%1x%2-%3.%4")
                                                   .arg(size.width())
                                                   .arg(size.height())
                                                   .arg(kind.format)
                                                   .arg(QLatin1String(kind.fileFormat));
            if (qstrcmp(kind.fileFormat, "svg") == 0)
                writeSolidSvg(path, size, kind.colour);
            else if (qstrcmp(kind.fileFormat, "gif") == 0)
                writeSolidGif(path, size, kind.colour);
            else
                writeSolidImage(path, size, kind.format, kind.fileFormat, kind.colour);

            const ImportedIcon icon = store->importIcon(path, QStringLiteral("T"));
            ASSERT_TRUE(icon) << icon.errorDescription.toStdString();
            const QImage result = imported(icon);
            const int side = result.width();
            const QSize drawn = size.scaled(side, side, Qt::KeepAspectRatio);
            expectSolid(
                result,
                QRect(QPoint((side - drawn.width()) / 2, (side - drawn.height()) / 2), drawn),
                kind.colour);

            const QImage named = store->icon(iconTarget(QStringLiteral("H"), path, false));
            expectSolid(named, named.rect(), kind.colour);
        }
    }
}

} // namespace
