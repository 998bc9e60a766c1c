#include "model/TargetIcons.h"

#include "model/IconFile.h"
#include "model/IconImage.h"
#include "model/ScalableIcon.h"
#include "platform/CompleteFileWrite.h"
#include "platform/SymbolImages.h"

#include <QBuffer>
#include <QDir>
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

// An imported icon says so inside: a picture the user put into "Icons" under a name that looks
// like an import's is still the user's.
const QString importMarkKey = QStringLiteral("Software");
const QString importMarkValue = QStringLiteral("Vorlotap");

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
    const QImage image = readIconImage(filePath, importedMaxSide);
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
        openIconFile(folder_ + QLatin1Char('/') + fileName, maxIconFileBytes);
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
        if (QImage custom = readIconImage(*path, drawnMaxSide); !custom.isNull())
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
