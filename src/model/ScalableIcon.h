#pragma once

#include <QImage>

// Icons come in the format of their file: a palette, one bit per pixel, grey levels. Qt scales
// such an image within its own format (a one-bit image comes back dithered to its two colours, a
// grey dot pattern), so an icon is turned into premultiplied ARGB before anything scales it.
QImage scalableIcon(QImage image);
