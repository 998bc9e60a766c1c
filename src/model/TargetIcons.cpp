#include "model/TargetIcons.h"

#include "model/GzipData.h"
#include "model/IconFile.h"
#include "model/ScalableIcon.h"
#include "model/SelfContainedSvg.h"
#include "platform/CompleteFileWrite.h"
#include "platform/SymbolImages.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QUuid>
#include <QtMath>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// Private icons are drawn at twice their size in points so the badge stays sharp on HiDPI.
constexpr qreal badgedPixelRatio = 2.0;

// The largest icon file read: more than any camera or screenshot tool writes.
constexpr qint64 maxImageFileBytes = qint64(1) << 30;
// An SVG is read whole and written again before it is drawn; icons are far smaller.
constexpr qint64 maxSvgFileBytes = qint64(32) << 20;
// The memory one decoded image may take, in megabytes: a 128-megapixel photograph in 16 bits per
// channel. Qt's own limit (128) refuses an 8000 × 8000 screenshot, which is reduced right after.
constexpr int decodedImageMegabytes = 1024;

// An imported icon says so inside: a picture the user put into "Icons" under a name that looks
// like an import's is still the user's.
const QString importMarkKey = QStringLiteral("Software");
const QString importMarkValue = QStringLiteral("Vorlotap");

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

QImage readImage(const QString &path, int maxSide) {
    const std::unique_ptr<QFile> file = openIconFile(path, maxImageFileBytes);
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

QString fileNameStem(const QString &baseName) {
    QString stem;
    for (const char32_t c : baseName.toUcs4()) {
        if (QChar::isLetter(c) || QChar::isDigit(c) || c == U'-')
            stem += QString::fromUcs4(&c, 1);
    }
    return stem;
}

std::optional<QString> homeOfUser(const QString &user) {
    if (user.isEmpty())
        return QDir::homePath();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    if (::getpwnam_r(user.toLocal8Bit().constData(), &entry, buffer.data(), buffer.size(),
                     &found) != 0 ||
        found == nullptr)
        return std::nullopt;
    return QFile::decodeName(found->pw_dir);
}

std::optional<QString> expandTilde(const QString &path) {
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const std::optional<QString> home = homeOfUser(user);
    if (!home)
        return std::nullopt;
    return slash < 0 ? *home : *home + path.mid(slash);
}

QString cacheKey(const BrowserTarget &target) {
    return target.customIconPath.value_or(QString()) + QStringLiteral("|") +
           target.browserBundleID + QStringLiteral("|priv:") +
           (target.opensPrivately ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace

QString errorDescription(IconImportError error) {
    switch (error) {
    case IconImportError::unreadable:
        return QStringLiteral("That file isn't an image Vorlotap can read.");
    }
    return {};
}

TargetIcons::TargetIcons(const QString &iconsFolder, ApplicationIcon applicationIcon)
    : folder_(iconsFolder), applicationIcon_(std::move(applicationIcon)) {}

ImportedIcon TargetIcons::importIcon(const QString &filePath, const QString &baseName) const {
    const auto unreadable = [] {
        return ImportedIcon{std::nullopt, IconImportError::unreadable,
                            errorDescription(IconImportError::unreadable)};
    };
    const QImage image = readImage(filePath, importedMaxSide);
    if (image.isNull())
        return unreadable();
    const std::optional<QByteArray> png = pngData(image, importedMaxSide);
    if (!png)
        return unreadable();

    if (!QDir().mkpath(folder_))
        return {std::nullopt, std::nullopt,
                QStringLiteral("Couldn't create the folder %1.").arg(folder_)};
    const QString fileName = fileNameStem(baseName) + QStringLiteral("-") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8) +
                             QStringLiteral(".png");
    if (std::optional<QString> failure =
            writeFileCompletely(folder_ + QLatin1Char('/') + fileName, *png))
        return {std::nullopt, std::nullopt, *failure};
    return {fileName, std::nullopt, QString()};
}

std::optional<QByteArray> TargetIcons::pngData(const QImage &image, int maxSide) {
    const QSizeF size = image.deviceIndependentSize();
    if (!(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    const int side =
        std::max(importedMinSide, static_cast<int>(std::lround(std::min<qreal>(
                                      maxSide, std::max(size.width(), size.height())))));

    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal scale = std::min(side / size.height(), side / size.width());
        const QSizeF drawn = size * scale;
        const QPointF origin((side - drawn.width()) / 2, (side - drawn.height()) / 2);
        painter.drawImage(QRectF(origin, drawn), scalableIcon(image));
    }
    canvas.setText(importMarkKey, importMarkValue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

bool TargetIcons::isImportedIcon(const QString &fileName) const {
    static const QRegularExpression importedName(
        QStringLiteral(R"(^[\p{L}\p{Nd}-]*-[0-9A-F]{8}\.png$)"));
    if (!importedName.match(fileName).hasMatch())
        return false;
    const std::unique_ptr<QFile> file =
        openIconFile(folder_ + QLatin1Char('/') + fileName, maxImageFileBytes);
    if (!file)
        return false;
    QImageReader reader(file.get(), "png");
    return reader.text(importMarkKey) == importMarkValue;
}

std::optional<QString> TargetIcons::customIconPath(const std::optional<QString> &stored) const {
    if (!stored)
        return std::nullopt;
    const QString path = stored->trimmed();
    if (path.isEmpty())
        return std::nullopt;
    if (path.startsWith(QLatin1Char('~')))
        return expandTilde(path);
    if (path.startsWith(QLatin1Char('/')))
        return path;
    return folder_ + QLatin1Char('/') + path;
}

QImage TargetIcons::icon(const BrowserTarget &target) {
    const QString key = cacheKey(target);
    if (const auto cached = cache_.constFind(key); cached != cache_.constEnd())
        return *cached;

    const QImage base = baseIcon(target);
    QImage result = base;
    if (target.opensPrivately) {
        const int pixels = static_cast<int>(badgedSide * badgedPixelRatio);
        result = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        result.setDevicePixelRatio(badgedPixelRatio);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        drawPrivateBadge(painter, base, QRectF(0, 0, badgedSide, badgedSide));
    }
    cache_.insert(key, result);
    return result;
}

QImage TargetIcons::baseIcon(const BrowserTarget &target) const {
    if (const std::optional<QString> path = customIconPath(target.customIconPath)) {
        if (QImage custom = readImage(*path, drawnMaxSide); !custom.isNull())
            return scalableIcon(std::move(custom));
    }
    if (applicationIcon_) {
        if (QImage application = applicationIcon_(target.browserBundleID); !application.isNull())
            return scalableIcon(std::move(application));
    }
    QImage empty(importedMinSide, importedMinSide, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    return empty;
}

void TargetIcons::drawPrivateBadge(QPainter &painter, const QImage &base, const QRectF &rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, base);

    const qreal side = rect.width();
    const qreal diameter = 0.42 * side;
    const qreal inset = 0.04 * side;
    const QRectF circle(rect.right() - diameter - inset, rect.bottom() - diameter - inset, diameter,
                        diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.72f));
    painter.drawEllipse(circle);

    // The lock at its natural size on the disc's centre (a null image draws nothing).
    const int lockSide = qCeil(0.48 * diameter);
    const QImage lock = SymbolImages::image(QStringLiteral("lock.fill"), lockSide, Qt::white,
                                            painter.device()->devicePixelRatioF());
    const QPointF corner = circle.center() - QPointF(lockSide, lockSide) / 2;
    painter.drawImage(QRectF(corner, QSizeF(lockSide, lockSide)), lock);
    painter.restore();
}
