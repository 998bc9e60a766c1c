// What an icon file may hold beyond its own picture: references to other files in an SVG, and
// more pixels than Qt decodes by default.
#include "ConfigStoreFixture.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <sys/stat.h>
#include <zlib.h>

namespace {

const QColor red(255, 0, 0);

BrowserTarget iconTarget(const QString &icon) {
    BrowserTarget result = target(QStringLiteral("S"), QStringLiteral("org.mozilla.firefox"));
    result.customIconPath = icon;
    return result;
}

// The colour at the centre of the left half of an icon, and of the right half.
QColor leftOf(const QImage &image) {
    return image.pixelColor(image.width() / 4, image.height() / 2);
}
QColor rightOf(const QImage &image) {
    return image.pixelColor(3 * image.width() / 4, image.height() / 2);
}

QByteArray pngChunk(const char *type, const QByteArray &data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray typed = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(::crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))),
        crc.data());
    return chunk + typed + crc;
}

// A PNG of one colour, written row by row: Qt would need far more memory than the file to make
// one this large. Every row after the first repeats the one above (filter "up", all zeros).
QByteArray solidPng(int side, int bitsPerChannel, bool withAlpha, QColor colour) {
    const int channels = withAlpha ? 4 : 3;
    const int channelBytes = bitsPerChannel / 8;
    const int rowBytes = side * channels * channelBytes;
    QByteArray pixel;
    for (const int value : {colour.red(), colour.green(), colour.blue(), colour.alpha()}) {
        if (pixel.size() == channels * channelBytes)
            break;
        for (int i = 0; i < channelBytes; ++i)
            pixel.append(char(value));
    }
    QByteArray first(1, '\0');
    first += pixel.repeated(side);
    QByteArray repeated(1 + rowBytes, '\0');
    repeated[0] = 2;

    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, 1), Z_OK);
    QByteArray compressed;
    char chunk[65536];
    const auto feed = [&](const QByteArray &row, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            compressed.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(first, Z_NO_FLUSH);
    for (int y = 1; y < side; ++y)
        feed(repeated, y + 1 == side ? Z_FINISH : Z_NO_FLUSH);
    deflateEnd(&stream);

    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(side), header.data());
    qToBigEndian<quint32>(quint32(side), header.data() + 4);
    header[8] = char(bitsPerChannel);
    header[9] = char(withAlpha ? 6 : 2);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", compressed) + pngChunk("IEND", {});
}

class ConfigStoreIconSourcesTest : public ConfigStoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        pipe = root.path() + QStringLiteral("/pipe.png");
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    }

    QString write(const QString &name, const QByteArray &bytes) const {
        const QString path = root.path() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A 16 × 16 SVG: a red left half, and `more` after it.
    QByteArray halfRedSvg(const QString &more, const QString &before = QString()) const {
        return (before +
                R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")"
                R"( width="16" height="16"><rect width="8" height="16" fill="#ff0000"/>)" +
                more + QStringLiteral("</svg>"))
            .toUtf8();
    }

    std::unique_ptr<ConfigStore> store;
    QString pipe;
};

// Qt's SVG reader loads what an SVG refers to from disk: an image naming the SVG itself recursed
// without end, and an image or a style sheet naming a pipe waited for a writer for good. The
// references are dropped; the rest of the drawing shows, imported and named by hand.
TEST_F(ConfigStoreIconSourcesTest, SvgIconsAreDrawnFromTheirOwnBytesOnly) {
    const QByteArray pipeInside =
        halfRedSvg(QStringLiteral(R"(<image xlink:href="{pipe}" width="16" height="16"/>)"));
    // In `more` and `before`, {self} stands for the SVG's own path, {name} for its file name.
    const struct {
        const char *what;
        QString more;
        QString before;
    } cases[] = {
        {"an image of the SVG itself",
         QStringLiteral(R"(<image xlink:href="{self}" width="16" height="16"/>)")},
        {"an image of itself, by its file name",
         QStringLiteral(R"(<image xlink:href="{name}" width="16" height="16"/>)")},
        {"an image of a pipe",
         QStringLiteral(R"(<image xlink:href="{pipe}" width="16" height="16"/>)")},
        {"an embedded SVG with an image of a pipe",
         QStringLiteral(R"(<image xlink:href="data:image/svg+xml;base64,%1" width="16"/>)")
             .arg(QString::fromLatin1(QString::fromUtf8(pipeInside)
                                          .replace(QStringLiteral("{pipe}"), pipe)
                                          .toUtf8()
                                          .toBase64()))},
        {"a style sheet instruction naming a pipe", QString(),
         QStringLiteral(R"(<?xml-stylesheet type="text/css" href="{pipe}"?>)")},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("self%1.svg").arg(++number);
        const QString self = root.path() + u'/' + name;
        const auto filledIn = [&](QString text) {
            return text.replace(QStringLiteral("{self}"), self)
                .replace(QStringLiteral("{name}"), name)
                .replace(QStringLiteral("{pipe}"), pipe);
        };
        write(name, halfRedSvg(filledIn(c.more), filledIn(c.before)));

        const ImportedIcon icon = store->importIcon(self, QStringLiteral("T"));
        ASSERT_TRUE(icon) << icon.errorDescription.toStdString();
        const QImage imported(iconsFolder() + u'/' + *icon.fileName);
        EXPECT_EQ(leftOf(imported), red);
        EXPECT_EQ(rightOf(imported).alpha(), 0);

        const QImage named = store->icon(iconTarget(self));
        EXPECT_EQ(leftOf(named), red);
        EXPECT_EQ(rightOf(named).alpha(), 0);
    }
}

// What an SVG holds of its own is drawn: its gradients, its reused parts, its embedded pictures.
TEST_F(ConfigStoreIconSourcesTest, SvgIconsKeepWhatTheyHoldThemselves) {
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(blue.save(&buffer, "PNG"));
    const struct {
        const char *what;
        QString more;
        QColor right;
    } cases[] = {
        {"a gradient",
         QStringLiteral(R"svg(<linearGradient id="g"><stop offset="0" stop-color="#0000ff"/>)svg"
                        R"svg(<stop offset="1" stop-color="#0000ff"/></linearGradient>)svg"
                        R"svg(<rect x="8" width="8" height="16" fill="url(#g)"/>)svg"),
         Qt::blue},
        {"a part used again",
         QStringLiteral(R"(<defs><rect id="part" width="8" height="16" fill="#0000ff"/></defs>)"
                        R"(<use xlink:href="#part" x="8"/>)"),
         Qt::blue},
        {"an embedded picture",
         QStringLiteral(R"(<image x="8" width="8" height="16" preserveAspectRatio="none" )"
                        R"(xlink:href="data:image/png;base64,%1"/>)")
             .arg(QString::fromLatin1(png.toBase64())),
         Qt::blue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(QStringLiteral("%1.svg").arg(qHash(c.more)), halfRedSvg(c.more));
        const QImage named = store->icon(iconTarget(path));
        EXPECT_EQ(leftOf(named), red);
        EXPECT_EQ(rightOf(named), c.right);
    }
}

// A compressed SVG is read as the SVG inside it, and made safe the same way.
TEST_F(ConfigStoreIconSourcesTest, CompressedSvgIconsAreDrawnFromTheirOwnBytesOnly) {
    const QByteArray svg =
        halfRedSvg(QStringLiteral(R"(<image xlink:href="%1" width="16" height="16"/>)").arg(pipe));
    z_stream stream{};
    ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray compressed(int(deflateBound(&stream, uLong(svg.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(svg.constData()));
    stream.avail_in = uInt(svg.size());
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    compressed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);

    const QImage named = store->icon(iconTarget(write(QStringLiteral("icon.svgz"), compressed)));
    EXPECT_EQ(leftOf(named), red);
    EXPECT_EQ(rightOf(named).alpha(), 0);
}

// A screenshot or a photograph takes more memory decoded than Qt allows one image by default
// (128 MB: an 8000 × 8000 screenshot takes 256). It is imported all the same, reduced to an
// icon's size. The sizes here are the smallest that Qt refuses, so that the test stays quick.
TEST_F(ConfigStoreIconSourcesTest, HugeImagesAreImportedReduced) {
    const struct {
        const char *what;
        int side;
        int bitsPerChannel;
        bool withAlpha;
    } kinds[] = {{"8-bit RGB, decoded in 4 bytes a pixel", 5800, 8, false},
                 {"16-bit RGBA, decoded in 8 bytes a pixel", 4100, 16, true}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.what);
        const QString path = write(QStringLiteral("huge-%1.png").arg(kind.bitsPerChannel),
                                   solidPng(kind.side, kind.bitsPerChannel, kind.withAlpha, red));

        const ImportedIcon icon = store->importIcon(path, QStringLiteral("T"));
        ASSERT_TRUE(icon) << icon.errorDescription.toStdString();
        const QImage imported(iconsFolder() + u'/' + *icon.fileName);
        EXPECT_EQ(imported.size(), QSize(256, 256));
        EXPECT_EQ(leftOf(imported), red);
        EXPECT_EQ(rightOf(imported), red);
    }
}

} // namespace
