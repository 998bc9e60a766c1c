#include "theme/CorvelShadow.h"

#include <QPainter>
#include <algorithm>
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

// One box pass over a single 8-bit channel.
void boxLine8(std::uint8_t *line, int count, int stride, int half,
              std::vector<std::uint8_t> &copy) {
    copy.resize(count);
    for (int i = 0; i < count; ++i)
        copy[i] = line[i * stride];
    const int window = 2 * half + 1;
    int sum = 0;
    for (int i = 0; i <= half && i < count; ++i)
        sum += copy[i];
    for (int i = 0; i < count; ++i) {
        line[i * stride] = static_cast<std::uint8_t>((sum + window / 2) / window);
        const int leaving = i - half;
        const int entering = i + half + 1;
        if (leaving >= 0)
            sum -= copy[leaving];
        if (entering < count)
            sum += copy[entering];
    }
}

// A single-channel plane of alpha values.
struct AlphaPlane {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    std::uint8_t &at(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

// The alpha values of `area` (in pixels) of an image.
AlphaPlane alphaOf(const QImage &source, const QRect &area) {
    AlphaPlane plane{area.width(), area.height(), {}};
    plane.values.resize(static_cast<size_t>(plane.width) * plane.height);
    for (int y = 0; y < plane.height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(source.constScanLine(area.top() + y));
        for (int x = 0; x < plane.width; ++x)
            plane.at(x, y) = static_cast<std::uint8_t>(qAlpha(row[area.left() + x]));
    }
    return plane;
}

// The smallest rectangle holding every pixel that is not fully clear.
QRect usedArea(const QImage &source) {
    const int width = source.width();
    const int height = source.height();
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Averages blocks of factor × factor values.
AlphaPlane reduced(const AlphaPlane &plane, int factor) {
    AlphaPlane small{(plane.width + factor - 1) / factor, (plane.height + factor - 1) / factor, {}};
    small.values.resize(static_cast<size_t>(small.width) * small.height);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            int sum = 0;
            int count = 0;
            for (int dy = 0; dy < factor && y * factor + dy < plane.height; ++dy)
                for (int dx = 0; dx < factor && x * factor + dx < plane.width; ++dx, ++count)
                    sum += plane.at(x * factor + dx, y * factor + dy);
            small.at(x, y) = static_cast<std::uint8_t>((sum + count / 2) / count);
        }
    }
    return small;
}

// Where a full-size coordinate falls between two reduced samples, with an 8-bit weight.
struct Tap {
    int low = 0;
    int high = 0;
    int weight = 0; // of `high`, out of 256
};

std::vector<Tap> taps(int fullSize, int smallSize, int factor) {
    std::vector<Tap> result(fullSize);
    for (int i = 0; i < fullSize; ++i) {
        const double position = std::clamp((i + 0.5) / factor - 0.5, 0.0, smallSize - 1.0);
        const int low = static_cast<int>(position);
        result[i] = {low, std::min(low + 1, smallSize - 1),
                     static_cast<int>((position - low) * 256 + 0.5)};
    }
    return result;
}

// Samples a reduced plane back up to full size, bilinearly.
AlphaPlane enlarged(const AlphaPlane &small, int factor, int width, int height) {
    AlphaPlane plane{width, height, {}};
    plane.values.resize(static_cast<size_t>(width) * height);
    const std::vector<Tap> columns = taps(width, small.width, factor);
    const std::vector<Tap> rows = taps(height, small.height, factor);
    for (int y = 0; y < height; ++y) {
        const Tap &row = rows[y];
        for (int x = 0; x < width; ++x) {
            const Tap &column = columns[x];
            const int top = small.at(column.low, row.low) * (256 - column.weight) +
                            small.at(column.high, row.low) * column.weight;
            const int bottom = small.at(column.low, row.high) * (256 - column.weight) +
                               small.at(column.high, row.high) * column.weight;
            plane.at(x, y) = static_cast<std::uint8_t>(
                (top * (256 - row.weight) + bottom * row.weight + (1 << 15)) >> 16);
        }
    }
    return plane;
}

void blurPlane(AlphaPlane &plane, double sigma) {
    std::vector<std::uint8_t> copy;
    for (int box : boxWidths(sigma)) {
        const int half = (box - 1) / 2;
        for (int y = 0; y < plane.height; ++y)
            boxLine8(&plane.at(0, y), plane.width, 1, half, copy);
        for (int x = 0; x < plane.width; ++x)
            boxLine8(&plane.at(x, 0), plane.height, plane.width, half, copy);
    }
}

// A wide blur is computed on a reduced plane: the result is smooth anyway, and far cheaper.
void blurAlpha(AlphaPlane &plane, double sigma) {
    if (sigma < 0.3)
        return;
    const int factor = sigma >= 6 ? 4 : sigma >= 3 ? 2 : 1;
    if (factor == 1) {
        blurPlane(plane, sigma);
        return;
    }
    AlphaPlane small = reduced(plane, factor);
    blurPlane(small, sigma / factor);
    plane = enlarged(small, factor, plane.width, plane.height);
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
    const QImage source = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double sigma = radius / 2 * shape.devicePixelRatio();
    QImage shadow(source.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    shadow.setDevicePixelRatio(shape.devicePixelRatio());
    // Only the shape and the reach of its blur need any work.
    const int reach = static_cast<int>(std::ceil(3 * sigma)) + 4;
    const QRect area =
        usedArea(source).adjusted(-reach, -reach, reach, reach).intersected(source.rect());
    if (area.isEmpty())
        return shadow;
    AlphaPlane alpha = alphaOf(source, area);
    blurAlpha(alpha, sigma);

    std::array<QRgb, 256> shades{};
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (unsigned a = 0; a < 256; ++a)
        shades[a] = qRgba(qRed(premultiplied) * a / 255, qGreen(premultiplied) * a / 255,
                          qBlue(premultiplied) * a / 255, qAlpha(premultiplied) * a / 255);
    for (int y = 0; y < alpha.height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(shadow.scanLine(area.top() + y)) + area.left();
        for (int x = 0; x < alpha.width; ++x)
            row[x] = shades[alpha.at(x, y)];
    }
    return shadow;
}

double circleShadowReach(double blurRadius) {
    return 1.5 * blurRadius;
}

// Across the edge of a large circle a Gaussian blur has the profile of the error function.
QRadialGradient circleShadow(QPointF center, double radius, const QColor &color,
                             double blurRadius) {
    const double sigma = blurRadius / 2;
    const double outer = radius + circleShadowReach(blurRadius);
    QRadialGradient gradient(center, outer);
    if (sigma <= 0) {
        gradient.setColorAt(0, color);
        gradient.setColorAt(radius / outer, color);
        gradient.setColorAt(std::min(1.0, radius / outer + 1e-6), Qt::transparent);
        return gradient;
    }
    const double inner = std::max(0.0, radius - 3 * sigma);
    gradient.setColorAt(0, color);
    constexpr int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const double r = inner + (outer - inner) * i / steps;
        const double coverage = 0.5 * std::erfc((r - radius) / (sigma * std::sqrt(2.0)));
        QColor shade = color;
        shade.setAlphaF(static_cast<float>(color.alphaF() * coverage));
        gradient.setColorAt(r / outer, shade);
    }
    return gradient;
}

} // namespace CorvelShadow
