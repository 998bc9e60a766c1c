#include "shell/theme/CorvelShadow.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Widths of three box filters whose succession approximates a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma) {
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) /
                                (-4.0 * lower - 4));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[i] = i < m ? lower : upper;
    return widths;
}

// One box pass along a line of `count` pixels `stride` apart, all four channels at once.
void boxLine(std::uint32_t *line, int count, int stride, int half,
             std::vector<std::uint32_t> &copy) {
    copy.resize(count);
    for (int i = 0; i < count; ++i)
        copy[i] = line[i * stride];
    const int window = 2 * half + 1;
    std::array<int, 4> sum{};
    auto channel = [](std::uint32_t pixel, int c) { return int((pixel >> (8 * c)) & 0xff); };
    for (int i = -half; i <= half; ++i) {
        if (i >= 0 && i < count)
            for (int c = 0; c < 4; ++c)
                sum[c] += channel(copy[i], c);
    }
    for (int i = 0; i < count; ++i) {
        std::uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c)
            pixel |= std::uint32_t((sum[c] + window / 2) / window) << (8 * c);
        line[i * stride] = pixel;
        const int leaving = i - half;
        const int entering = i + half + 1;
        for (int c = 0; c < 4; ++c) {
            if (leaving >= 0)
                sum[c] -= channel(copy[leaving], c);
            if (entering < count)
                sum[c] += channel(copy[entering], c);
        }
    }
}

} // namespace

namespace CorvelShadow {

QImage blurred(const QImage &image, double radius) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double sigma = radius / 2 * image.devicePixelRatio();
    if (sigma < 0.3)
        return result;
    const int width = result.width();
    const int height = result.height();
    const int stride = static_cast<int>(result.bytesPerLine() / 4);
    auto *pixels = reinterpret_cast<std::uint32_t *>(result.bits());
    std::vector<std::uint32_t> copy;
    for (int box : boxWidths(sigma)) {
        const int half = (box - 1) / 2;
        for (int y = 0; y < height; ++y)
            boxLine(pixels + y * stride, width, 1, half, copy);
        for (int x = 0; x < width; ++x)
            boxLine(pixels + x, height, stride, half, copy);
    }
    return result;
}

QImage shadowOf(const QImage &shape, const QColor &color, double radius) {
    QImage filled = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&filled);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(filled.rect(), color);
    painter.end();
    filled.setDevicePixelRatio(shape.devicePixelRatio());
    return blurred(filled, radius);
}

} // namespace CorvelShadow
