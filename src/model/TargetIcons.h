#pragma once

#include "model/BrowserTarget.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QPainter;

// Why an image could not be imported as a target icon (besides file-system errors).
enum class IconImportError { unreadable };

QString errorDescription(IconImportError error);

// The outcome of an icon import: the new file name inside "Icons", or the text for the alert.
struct ImportedIcon {
    std::optional<QString> fileName;
    std::optional<IconImportError> error; // set when the file is no readable image
    QString errorDescription;             // set on any failure

    explicit operator bool() const { return fileName.has_value(); }
};

// The icons of browser targets: imported images in the "Icons" folder, custom paths written by
// hand, the browser's own icon, and the lock badge of private targets. Built icons are cached
// by their icon settings until clear().
class TargetIcons {
public:
    // The browser's own icon by bundle identifier; never a null image.
    using ApplicationIcon = std::function<QImage(const QString &bundleID)>;

    static constexpr int importedMaxSide = 256;
    static constexpr int importedMinSide = 64;
    static constexpr int badgedSide = 128;
    // The most pixels an icon is ever drawn with (the picker's largest bubble on a 2x screen):
    // custom images are decoded at no more than this, however large their file.
    static constexpr int drawnMaxSide = 256;

    TargetIcons(const QString &iconsFolder, ApplicationIcon applicationIcon);

    const QString &folder() const { return folder_; }

    // Reads an image file and stores it in "Icons" as a square PNG named after `baseName`.
    ImportedIcon importIcon(const QString &filePath, const QString &baseName) const;
    // The image centred on a transparent square canvas of at least 64 and at most `maxSide`
    // pixels, as PNG bytes marked as an import's; none for an empty image.
    static std::optional<QByteArray> pngData(const QImage &image, int maxSide);

    // Whether the file of this name in "Icons" is one that importIcon wrote: named as it names
    // its files and marked inside as its own. Any other file there is the user's.
    bool isImportedIcon(const QString &fileName) const;

    // Where a stored `customIconPath` points: "~" and "~user" expanded, absolute paths as they
    // are, bare names inside "Icons". None when blank or when the user is unknown.
    std::optional<QString> customIconPath(const std::optional<QString> &stored) const;

    // The target's icon: its custom image, else its browser's icon, with the lock badge when it
    // opens privately.
    QImage icon(const BrowserTarget &target);
    // Draws `base` stretched over the square `rect` with the lock badge in its lower-right corner.
    static void drawPrivateBadge(QPainter &painter, const QImage &base, const QRectF &rect);

    void clear() { cache_.clear(); }

private:
    QImage baseIcon(const BrowserTarget &target) const;

    QString folder_;
    ApplicationIcon applicationIcon_;
    QHash<QString, QImage> cache_;
};
