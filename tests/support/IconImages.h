#pragma once

#include <QImage>

// An icon of one-pixel black and white columns, in a given pixel format. Reduced smoothly, its
// columns blend into an even grey; reduced within a palette or one bit per pixel they break
// into dots.
inline QImage stripedIcon(QSize size, QImage::Format format) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image.convertToFormat(format);
}

// The pixel formats an image file may be read into.
inline const QImage::Format iconFileFormats[] = {
    QImage::Format_Mono,       QImage::Format_MonoLSB,     QImage::Format_Indexed8,
    QImage::Format_Grayscale8, QImage::Format_Grayscale16, QImage::Format_RGB888,
    QImage::Format_RGB32,      QImage::Format_ARGB32,      QImage::Format_RGBA64,
};
