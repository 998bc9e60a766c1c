#include "model/IconImage.h"

#include "model/GzipData.h"
#include "model/IconFile.h"
#include "model/ScalableIcon.h"
#include "model/SelfContainedSvg.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace {

// An SVG is read whole and written again before it is drawn; icons are far smaller.
constexpr qint64 maxSvgFileBytes = qint64(32) << 20;
// The memory one decoded image may take, in megabytes: a 128-megapixel photograph in 16 bits per
// channel. Qt's own limit (128) refuses an 8000 × 8000 screenshot, which is reduced right after.
constexpr int decodedImageMegabytes = 1024;

bool isVector(const QImageReader &reader) {
    const QByteArray format = reader.format();
    return format == "svg" || format == "svgz";
}

// Readers that decode at a smaller size themselves, in full colour. Others (PNG among them) take
// a smaller size by reducing the whole image as Qt does.
bool decodesSmaller(const QImageReader &reader) {
    return isVector(reader) || reader.format() == "jpeg" || reader.format() == "jpg";
}

// A raster image larger than `maxSide` reduced to it. Qt reduces a one-bit or palette image within
// its own format, and a large one comes back as black and white noise: the image is turned into
// ARGB first. A huge one is thinned to a few times the size beforehand, so the ARGB copy stays
// small.
QImage reducedImage(QImage image, int maxSide) {
    if (image.width() <= maxSide && image.height() <= maxSide)
        return image;
    const int thinnedSide = 4 * maxSide;
    if (image.width() > thinnedSide || image.height() > thinnedSide)
        image = image.scaled(thinnedSide, thinnedSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    return scalableIcon(std::move(image))
        .scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Raises Qt's limit on the memory of a decoded image for one read, and puts it back after.
class DecodedImageLimit {
public:
    explicit DecodedImageLimit(int megabytes) : previous_(QImageReader::allocationLimit()) {
        if (previous_ != 0 && previous_ < megabytes)
            QImageReader::setAllocationLimit(megabytes);
    }
    ~DecodedImageLimit() { QImageReader::setAllocationLimit(previous_); }
    DecodedImageLimit(const DecodedImageLimit &) = delete;
    DecodedImageLimit &operator=(const DecodedImageLimit &) = delete;

private:
    int previous_;
};

// Decodes the image at no more than `maxSide` pixels on its longest side, whatever it holds; a
// vector image is drawn from its paths at exactly that size.
QImage decodedImage(QImageReader &reader, int maxSide) {
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && decodesSmaller(reader) &&
        (isVector(reader) || size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    const DecodedImageLimit limit(decodedImageMegabytes);
    return reducedImage(reader.read(), maxSide);
}

// An SVG is drawn from its own bytes only, with every reference out of it taken away.
QImage decodedSvg(QFile &file, const QByteArray &format, int maxSide) {
    if (file.size() > maxSvgFileBytes)
        return {};
    std::optional<QByteArray> document = file.readAll();
    if (format == "svgz")
        document = gunzipped(*document, maxSvgFileBytes);
    if (document)
        document = selfContainedSvg(*document);
    if (!document)
        return {};
    QBuffer buffer(&*document);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    return decodedImage(reader, maxSide);
}

} // namespace

QImage readIconImage(const QString &path, int maxSide) {
    const std::unique_ptr<QFile> file = openIconFile(path, maxIconFileBytes);
    if (!file)
        return {};
    QByteArray format = QImageReader::imageFormat(file.get());
    if (format.isEmpty())
        format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.startsWith("svg"))
        return decodedSvg(*file, format, maxSide);
    QImageReader reader(file.get(), format);
    // Whatever Qt takes the bytes for in the end, an SVG is never drawn unless made safe above.
    if (reader.format().startsWith("svg"))
        return {};
    return decodedImage(reader, maxSide);
}
