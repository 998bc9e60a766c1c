#include "picker/PickerPainter.h"

#include "model/ScalableIcon.h"
#include "picker/PickerScene.h"
#include "picker/PickerText.h"
#include "platform/SymbolImages.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelShadow.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <numbers>
#include <semaphore>
#include <vector>

namespace {

using CorvelPalette::withOpacity;

// Below this opacity a bubble not drawn before may wait for a later frame.
constexpr double faintOpacity = 0.03;

// Beyond this many bytes of cached images (targets come and go over a long session, a highlight
// crosses many slices) the images the next frame does not use are let go.
constexpr qsizetype cacheBudget = 64 * 1024 * 1024;

QColor blend(const QColor &from, const QColor &to, double amount) {
    const double t = std::clamp(amount, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t),
                            static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// A square canvas of `side` logical pixels whose origin is moved to its middle.
struct Canvas {
    QImage image;
    double side = 0;

    Canvas(double logicalSide, double dpr)
        : Canvas(corvelTextCanvas(QSizeF(logicalSide, logicalSide), dpr), logicalSide) {}
    Canvas(QImage image, double logicalSide) : image(std::move(image)), side(logicalSide) {}
    // A canvas whose user clears every part of it before drawing there.
    static Canvas uncleared(double logicalSide, double dpr) {
        return Canvas(corvelUnclearedCanvas(QSizeF(logicalSide, logicalSide), dpr), logicalSide);
    }

    QPointF middle() const { return {side / 2, side / 2}; }
};

QPainter &prepared(QPainter &painter) {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    return painter;
}

// Draws an image with its top-left corner at `topLeft`. Where the painter only translates, the
// corner goes to a whole device pixel: a plain copy instead of a filtered, far slower one.
void drawAt(QPainter &painter, const QImage &image, QPointF topLeft) {
    const QTransform &device = painter.deviceTransform();
    if (device.type() <= QTransform::TxTranslate) {
        const QPointF mapped = device.map(topLeft);
        topLeft += QPointF(std::round(mapped.x()), std::round(mapped.y())) - mapped;
    }
    painter.drawImage(topLeft, image);
}

// Draws an image made on a Canvas with its middle at `point`.
void drawCentered(QPainter &painter, const QImage &image, QPointF point) {
    const QSizeF size = image.deviceIndependentSize();
    drawAt(painter, image, point - QPointF(size.width() / 2, size.height() / 2));
}

// A cached image and where its top-left corner goes, relative to the point it belongs to.
struct Layer {
    QImage image;
    QPointF offset;

    static Layer centered(QImage image) {
        const QSizeF size = image.deviceIndependentSize();
        return {std::move(image), QPointF(-size.width() / 2, -size.height() / 2)};
    }
    void draw(QPainter &painter, QPointF anchor) const { drawAt(painter, image, anchor + offset); }
};

// Draws `content` with a blurred shadow of its shape underneath.
void drawWithShadow(QPainter &painter, const QImage &content, const QColor &shadowColor,
                    double radius, QPointF offset = {}) {
    if (shadowColor.alphaF() > 0 && radius > 0)
        painter.drawImage(offset, CorvelShadow::shadowOf(content, shadowColor, radius));
    painter.drawImage(QPointF(0, 0), content);
}

// A circle stroked inside its edge: the border never grows the shape.
void strokeInside(QPainter &painter, QPointF middle, double radius, const QBrush &brush,
                  double width) {
    painter.setPen(QPen(brush, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(middle, radius - width / 2, radius - width / 2);
}

void drawTextLines(QPainter &painter, const FittedText &text, QPointF topCenter,
                   const QColor &color) {
    painter.setFont(text.font);
    painter.setPen(color);
    double y = topCenter.y();
    for (const QString &line : text.lines) {
        painter.drawText(
            QRectF(topCenter.x() - text.width / 2 - 50, y, text.width + 100, text.lineHeight),
            Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += text.lineHeight;
    }
}

int symbolPixels(double fontSize) {
    return std::max(1, qRound(fontSize * 1.1));
}

// At most this many threads draw a picker's images, however many cores there are.
constexpr int drawingThreads = 8;

// Runs jobs side by side on the application's thread pool while the calling thread goes on.
// Drawing on a pool thread also keeps Qt from splitting every fill of a large image over the
// pool, whose hand-overs cost more than the fills themselves at these sizes.
class PoolBatch {
public:
    explicit PoolBatch(std::vector<std::function<void()>> work) : jobs(std::move(work)) {
        QThreadPool *pool = QThreadPool::globalInstance();
        // One pool thread stays free for the fills of the calling thread, which Qt splits over
        // the pool. From inside the pool, or with it busy elsewhere, the jobs run right here.
        const int idle = pool->maxThreadCount() - pool->activeThreadCount();
        workers = std::min({int(jobs.size()), drawingThreads, idle - 1});
        if (pool->contains(QThread::currentThread()) || workers <= 0) {
            workers = 0;
            runJobs();
            return;
        }
        for (int worker = 0; worker < workers; ++worker) {
            pool->start([this] {
                runJobs();
                done.release();
            });
        }
    }
    ~PoolBatch() { wait(); }

    void wait() {
        for (; workers > 0; --workers)
            done.acquire();
    }

private:
    void runJobs() {
        for (size_t job = next++; job < jobs.size(); job = next++)
            jobs[job]();
    }

    std::vector<std::function<void()>> jobs;
    std::atomic<size_t> next{0};
    int workers = 0;
    std::counting_semaphore<> done{0};
};

// ---- the disc --------------------------------------------------------------------------------

// The disc's fill and its shadows.
void drawDiscBody(QPainter &p, const PickerScene &scene, QPointF c) {
    const PickerScene::Disc &disc = scene.disc;
    prepared(p).setPen(Qt::NoPen);
    // The disc hides the middle of its own shadows: only the ring that shows is filled.
    auto fillShadow = [&](QPointF middle, const QColor &color, double blur, double hidden) {
        const double reach = disc.radius + CorvelShadow::circleShadowReach(blur);
        const double inner = std::max(0.0, disc.radius - hidden - 2);
        QPainterPath ring;
        ring.addEllipse(middle, reach, reach);
        ring.addEllipse(middle, inner, inner);
        p.setBrush(CorvelShadow::circleShadow(middle, disc.radius, color, blur));
        p.drawPath(ring);
    };
    fillShadow(c + QPointF(0, disc.shadowOffset), withOpacity(Qt::black, 0.5), disc.shadowRadius,
               disc.shadowOffset);
    fillShadow(c, withOpacity(CorvelPalette::cyan(), 0.25), disc.glowRadius, 0);
    // The fill goes over its own shadows without letting them show through.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    QRadialGradient fill(c, disc.radius);
    fill.setColorAt(disc.gradientStart / disc.radius, disc.innerColor);
    fill.setColorAt(1, disc.outerColor);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, disc.radius, disc.radius);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// A line so thin that it adds less than half a step of 8-bit colour to any pixel it crosses
// leaves no trace on the image, however many of them there are: each is laid over the image on
// its own. A picker of thousands of slices shrunk into the settings' preview has thousands of
// such separators. (On a slant, a thin line covers up to √2 times its width of a pixel.)
bool leavesNoTrace(const PickerScene::Separator &separator, double dpr) {
    const double coverage = std::min(separator.width * dpr * std::numbers::sqrt2, 1.0);
    return separator.color.alphaF() * coverage * 255 < 0.5;
}

// The rim, the separators and the dashed ring: strokes laid out over the whole canvas at once
// (their dashes and the rim's colours follow the canvas's own coordinates).
void drawDiscLines(QPainter &p, const PickerScene &scene, QPointF c, double dpr) {
    prepared(p);
    p.setOpacity(scene.disc.rimOpacity);
    strokeInside(p, c, scene.disc.radius, CorvelPalette::accentGradient(c), scene.disc.rimWidth);
    p.setOpacity(1);
    // A capsule is a line with round caps.
    for (const PickerScene::Separator &separator : scene.separators) {
        if (leavesNoTrace(separator, dpr))
            continue;
        const QPointF direction(std::sin(separator.angle), -std::cos(separator.angle));
        const double cap = separator.width / 2;
        p.setPen(QPen(separator.color, separator.width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + direction * (separator.from + cap), c + direction * (separator.to - cap));
    }

    const PickerScene::DashedRing &ring = scene.ring;
    QPen dashes(ring.color, ring.width, Qt::CustomDashLine, Qt::FlatCap);
    dashes.setDashPattern({ring.dash / ring.width, ring.gap / ring.width});
    p.setPen(dashes);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, ring.radius, ring.radius);
}

// Work that makes one image: parts that may run side by side, then a last step once all of them
// are done.
struct SplitWork {
    std::vector<std::function<void()>> parts;
    std::function<Layer()> finish;

    Layer runHere() const {
        for (const std::function<void()> &part : parts)
            part();
        return finish();
    }
};

// The disc covers most of the panel: the bands of rows of its body are drawn side by side, each
// by its own painter on its own rows of the one image; the strokes follow on the whole image.
SplitWork discWork(const PickerScene &scene, double dpr) {
    // Each band clears its own rows: a large canvas is cleared side by side too.
    auto canvas = std::make_shared<Canvas>(Canvas::uncleared(scene.panelSide, dpr));
    const int height = canvas->image.height();
    constexpr int bandCount = 4;
    const int rowsPerBand = (height + bandCount - 1) / bandCount;
    // The rows are found here, once: each thread then only writes to its own.
    uchar *const pixels = canvas->image.bits();
    const qsizetype rowBytes = canvas->image.bytesPerLine();
    const int width = canvas->image.width();
    SplitWork work;
    for (int top = 0; top < height; top += rowsPerBand) {
        const int rows = std::min(rowsPerBand, height - top);
        work.parts.push_back([canvas, scene, dpr, top, rows, pixels, rowBytes, width] {
            QImage band(pixels + top * rowBytes, width, rows, rowBytes,
                        QImage::Format_ARGB32_Premultiplied);
            band.fill(Qt::transparent);
            band.setDevicePixelRatio(dpr);
            QPainter p(&band);
            p.translate(0, -top / dpr);
            drawDiscBody(p, scene, canvas->middle());
        });
    }
    work.finish = [canvas, scene, dpr] {
        {
            QPainter p(&canvas->image);
            drawDiscLines(p, scene, canvas->middle(), dpr);
        }
        return Layer::centered(canvas->image);
    };
    return work;
}

// ---- the glow behind a slice -----------------------------------------------------------------

// Only the part of the panel that the wedge and its glow reach is drawn: with many slices a
// wedge is a thin sliver of the panel.
Layer makeGlow(const PickerScene &scene, const PickerScene::Glow &glow, double dpr) {
    const double s = scene.layout.scale;
    const QPointF c(scene.panelSide / 2, scene.panelSide / 2);
    const double glowReach = 3 * 6 * s;
    const QRectF reached =
        glow.body.path(c).boundingRect().adjusted(-glowReach, -glowReach, glowReach, glowReach);
    const int panelPixels = qCeil(scene.panelSide * dpr);
    const QRect pixels = QRectF(reached.topLeft() * dpr, reached.size() * dpr)
                             .toAlignedRect()
                             .intersected(QRect(0, 0, panelPixels, panelPixels));
    const QPointF origin = QPointF(pixels.topLeft()) / dpr;
    const auto canvas = [&] {
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(dpr);
        return image;
    };

    QImage body = canvas();
    QPainter p(&body);
    prepared(p).setPen(Qt::NoPen);
    p.save();
    p.translate(-origin);
    QRadialGradient fill(c, scene.layout.discRadius);
    fill.setColorAt(scene.layout.centerSize / 2 / scene.layout.discRadius,
                    withOpacity(CorvelPalette::cyan(), 0.02));
    fill.setColorAt(1, withOpacity(CorvelPalette::cyan(), 0.2));
    p.setBrush(fill);
    p.drawPath(glow.body.path(c));
    p.restore();

    QImage edge = canvas();
    {
        QPainter e(&edge);
        prepared(e).setPen(Qt::NoPen);
        e.translate(-origin);
        e.setBrush(withOpacity(CorvelPalette::cyan(), 0.9));
        e.drawPath(glow.edge.path(c));
    }
    drawWithShadow(p, edge, CorvelPalette::cyan(), 6 * s);
    p.end();
    return {body, origin - c};
}

// ---- a bubble --------------------------------------------------------------------------------

// Room around the bubble for its label, badge and shadows, and for the glow of an active one.
double bubbleCanvasSide(const PickerScene::Bubble &bubble, bool active, double s) {
    return bubble.size + (active ? 60 : 24) * s;
}

// The painter only filters between neighbouring pixels: an icon several times larger than its
// place is first reduced by averaging, or its fine detail breaks up into moiré.
QImage reducedIcon(const QImage &icon, QSizeF shown, double dpr) {
    const QSize pixels = (shown * dpr).toSize();
    if (pixels.isEmpty() || (icon.width() <= pixels.width() && icon.height() <= pixels.height()))
        return icon;
    return scalableIcon(icon).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void drawBubbleIcon(QPainter &p, const PickerScene::Bubble &bubble, bool active, double s,
                    double dpr, double side) {
    const double iconSide = 0.54 * bubble.size;
    const QPointF middle(side / 2, side / 2 - 0.06 * bubble.size);
    Canvas icon(side, dpr);
    {
        QPainter i(&icon.image);
        prepared(i);
        if (bubble.isCopy) {
            const QColor color =
                active ? CorvelPalette::cyan() : withOpacity(CorvelPalette::ice(), 0.95);
            const QImage symbol = SymbolImages::image(QStringLiteral("doc.on.clipboard"),
                                                      symbolPixels(0.32 * bubble.size), color, dpr);
            drawCentered(i, symbol, middle);
        } else if (!bubble.icon.isNull()) {
            const QSizeF fitted =
                QSizeF(bubble.icon.size()).scaled(iconSide, iconSide, Qt::KeepAspectRatio);
            const QRectF target(middle - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            QPainterPath clip;
            clip.addRoundedRect(
                QRectF(middle - QPointF(iconSide / 2, iconSide / 2), QSizeF(iconSide, iconSide)),
                0.12 * bubble.size, 0.12 * bubble.size);
            i.setClipPath(clip);
            i.drawImage(target, reducedIcon(bubble.icon, fitted, dpr));
        }
    }
    if (bubble.isCopy) {
        drawWithShadow(p, icon.image, withOpacity(CorvelPalette::cyan(), active ? 0.75 : 0.35),
                       (active ? 8 : 4) * s);
    } else {
        drawWithShadow(p, icon.image,
                       active ? withOpacity(CorvelPalette::cyan(), 0.6)
                              : withOpacity(Qt::black, 0.4),
                       (active ? 8 : 3) * s, QPointF(0, s));
    }
}

void drawBubbleLabel(QPainter &p, const PickerScene::Bubble &bubble, bool active, double s,
                     double side) {
    const FittedText text =
        fitText(bubble.label, corvelFont(10.5 * s, QFont::DemiBold), bubble.labelMaxWidth - 12 * s,
                1, bubble.labelMinimumScale, Qt::ElideRight);
    const QSizeF capsule(text.width + 12 * s, text.lineHeight + 4 * s);
    const QPointF middle(side / 2, side / 2 + bubble.size / 2 - 6 * s);
    const QRectF box(middle - QPointF(capsule.width() / 2, capsule.height() / 2), capsule);
    const double radius = capsule.height() / 2;
    p.setPen(Qt::NoPen);
    if (active) {
        QLinearGradient fill(box.topLeft(), box.topRight());
        fill.setColorAt(0, CorvelPalette::cyan());
        fill.setColorAt(1, CorvelPalette::violet());
        p.setBrush(fill);
    } else {
        p.setBrush(withOpacity(CorvelPalette::ink(), 0.85));
    }
    p.drawRoundedRect(box, radius, radius);
    if (!active) {
        const double width = 0.5 * s;
        p.setPen(QPen(withOpacity(CorvelPalette::cyan(), 0.18), width));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2),
                          radius - width / 2, radius - width / 2);
    }
    drawTextLines(p, text, QPointF(middle.x(), middle.y() - text.lineHeight / 2),
                  active ? CorvelPalette::ink() : withOpacity(CorvelPalette::text(), 0.92));
}

void drawBubbleBadge(QPainter &p, const PickerScene::Bubble &bubble, bool active, double s,
                     double side) {
    const QPointF middle(side / 2 + 0.36 * bubble.size, side / 2 - 0.36 * bubble.size);
    const double radius = 7.5 * s;
    p.setPen(Qt::NoPen);
    p.setBrush(active ? CorvelPalette::cyan() : withOpacity(CorvelPalette::ink(), 0.85));
    p.drawEllipse(middle, radius, radius);
    strokeInside(p, middle, radius, withOpacity(CorvelPalette::cyan(), 0.35), 0.5 * s);
    p.setFont(corvelFont(9 * s, QFont::Bold, CorvelFontDesign::monospaced));
    p.setPen(active ? CorvelPalette::ink() : withOpacity(CorvelPalette::ice(), 0.8));
    p.drawText(QRectF(middle - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)),
               Qt::AlignCenter, *bubble.numberLabel);
}

QImage makeBubble(const PickerScene::Bubble &bubble, bool active, double s, double dpr) {
    const double side = bubbleCanvasSide(bubble, active, s);
    Canvas content(side, dpr);
    {
        QPainter p(&content.image);
        prepared(p);
        const QPointF c = content.middle();
        const double radius = bubble.size / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(active ? withOpacity(CorvelPalette::cyan(), 0.16)
                          : withOpacity(CorvelPalette::panel(), 0.75));
        p.drawEllipse(c, radius, radius);
        strokeInside(p, c, radius,
                     active ? withOpacity(CorvelPalette::cyan(), 0.9)
                            : withOpacity(CorvelPalette::violet(), 0.25),
                     (active ? 2 : 1) * s);
        drawBubbleIcon(p, bubble, active, s, dpr, side);
        drawBubbleLabel(p, bubble, active, s, side);
        if (bubble.numberLabel)
            drawBubbleBadge(p, bubble, active, s, side);
    }
    if (!active)
        return content.image;
    Canvas glowing(side, dpr);
    QPainter p(&glowing.image);
    drawWithShadow(p, content.image, withOpacity(CorvelPalette::cyan(), 0.45), 12 * s);
    return glowing.image;
}

// ---- the centre ------------------------------------------------------------------------------

QColor modeColor(CenterActionMode mode) {
    return mode == CenterActionMode::copy ? CorvelPalette::cyan() : CorvelPalette::magenta();
}

void drawHoveredContent(QPainter &p, const CenterReadout &readout, QPointF c, double dpr) {
    const double s = readout.scale;
    const QColor color = modeColor(readout.mode);
    const QImage symbol =
        SymbolImages::image(symbolName(readout.mode), symbolPixels(14 * s), color, dpr);
    const FittedText word =
        fitText(actionWord(readout.mode),
                withTracking(corvelFont(8 * s, QFont::Bold, CorvelFontDesign::monospaced), 1),
                readout.size - 20 * s, 1, 1, Qt::ElideRight);
    const double symbolHeight = symbol.deviceIndependentSize().height();
    const double total = symbolHeight + 3 * s + word.lineHeight;
    const double top = c.y() - total / 2;
    drawCentered(p, symbol, QPointF(c.x(), top + symbolHeight / 2));
    drawTextLines(p, word, QPointF(c.x(), top + symbolHeight + 3 * s), color);
}

void drawNameContent(QPainter &p, const CenterReadout &readout, QPointF c) {
    const double s = readout.scale;
    const FittedText name = fitText(*readout.highlightedName, corvelFont(10 * s, QFont::Bold),
                                    readout.size - 20 * s, 3, 0.8, Qt::ElideRight);
    drawTextLines(p, name, QPointF(c.x(), c.y() - name.size().height() / 2), CorvelPalette::text());
}

void drawHostContent(QPainter &p, const CenterReadout &readout, QPointF c, double dpr) {
    const double s = readout.scale;
    const bool copy = readout.mode == CenterActionMode::copy;
    const QImage symbol =
        SymbolImages::image(symbolName(readout.mode), symbolPixels((copy ? 13 : 12) * s),
                            withOpacity(CorvelPalette::cyan(), 0.9), dpr);
    const FittedText host =
        fitText(readout.host, corvelFont(8 * s, QFont::Medium, CorvelFontDesign::monospaced),
                readout.size - 20 * s, 2, 0.75, Qt::ElideMiddle);
    const double symbolHeight = symbol.deviceIndependentSize().height();
    const double hostHeight = readout.host.isEmpty() ? 0 : host.size().height();
    const double total = symbolHeight + (hostHeight > 0 ? 4 * s + hostHeight : 0);
    const double top = c.y() - total / 2;
    const QPointF symbolMiddle(c.x(), top + symbolHeight / 2);
    if (copy) {
        const QSizeF size = symbol.deviceIndependentSize();
        const QImage glow =
            CorvelShadow::shadowOf(symbol, withOpacity(CorvelPalette::cyan(), 0.55), 4 * s);
        p.drawImage(symbolMiddle - QPointF(size.width() / 2, size.height() / 2), glow);
    }
    drawCentered(p, symbol, symbolMiddle);
    if (hostHeight > 0)
        drawTextLines(p, host, QPointF(c.x(), top + symbolHeight + 4 * s),
                      withOpacity(CorvelPalette::ice(), 0.85));
}

QImage makeCenterContent(const CenterReadout &readout, double dpr) {
    Canvas canvas(readout.size, dpr);
    QPainter p(&canvas.image);
    prepared(p);
    switch (readout.state()) {
    case CenterReadout::State::hovered:
        drawHoveredContent(p, readout, canvas.middle(), dpr);
        break;
    case CenterReadout::State::highlightedName:
        drawNameContent(p, readout, canvas.middle());
        break;
    case CenterReadout::State::host:
        drawHostContent(p, readout, canvas.middle(), dpr);
        break;
    }
    return canvas.image;
}

QImage makeCenterShadow(double size, double s, double dpr) {
    const double blur = 8 * s;
    Canvas canvas(size + 2 * CorvelShadow::circleShadowReach(blur) + 2, dpr);
    QPainter p(&canvas.image);
    prepared(p).setPen(Qt::NoPen);
    const double reach = size / 2 + CorvelShadow::circleShadowReach(blur);
    p.setBrush(CorvelShadow::circleShadow(canvas.middle(), size / 2,
                                          withOpacity(CorvelPalette::violet(), 0.3), blur));
    p.drawEllipse(canvas.middle(), reach, reach);
    p.end();
    return canvas.image;
}

QString numberText(double value) {
    return QString::number(value, 'g', 10);
}

// A layer the next frame needs that is not cached yet.
struct PendingLayer {
    QString key;
    std::function<Layer()> make;
    // Made on the calling thread: symbols come from the icon theme, which only the GUI thread
    // may use.
    bool needsGuiThread = false;
    // For a large layer, its work in parts that may run side by side (`make` does it all at once).
    std::function<SplitWork()> split;

    SplitWork work() const { return split ? split() : SplitWork{{}, make}; }
};

} // namespace

struct PickerPainter::Caches {
    QHash<QString, Layer> layers;
    qsizetype bytes = 0;

    static qsizetype sizeOf(const QString &key, const Layer &layer) {
        return layer.image.sizeInBytes() + key.size() * qsizetype(sizeof(QChar));
    }
    void insert(const QString &key, Layer layer) {
        bytes += sizeOf(key, layer);
        layers.insert(key, std::move(layer));
    }

    // Called before a frame makes what it lacks: over the budget, the layers this frame does not
    // use go, so that none it uses goes away mid-frame.
    void makeRoom(const QList<const PendingLayer *> &wanted) {
        if (bytes <= cacheBudget)
            return;
        QSet<QString> kept;
        for (const PendingLayer *layer : wanted)
            kept.insert(layer->key);
        for (auto layer = layers.begin(); layer != layers.end();) {
            if (kept.contains(layer.key())) {
                ++layer;
                continue;
            }
            bytes -= sizeOf(layer.key(), *layer);
            layer = layers.erase(layer);
        }
    }
    bool holds(const QString &key) const { return layers.contains(key); }
    const Layer &get(const PendingLayer &layer) {
        auto found = layers.constFind(layer.key);
        if (found != layers.constEnd())
            return *found;
        insert(layer.key, layer.make());
        return *layers.constFind(layer.key);
    }

    // Makes the missing layers of a frame side by side: a new picker needs a dozen of them at
    // once (hundreds with many slices), and each is drawn on its own canvas.
    void makeMissing(const QList<const PendingLayer *> &wanted) {
        std::vector<const PendingLayer *> pending;
        QSet<QString> seen;
        for (const PendingLayer *layer : wanted) {
            if (!holds(layer->key) && !seen.contains(layer->key)) {
                seen.insert(layer->key);
                pending.push_back(layer);
            }
        }
        std::vector<Layer> made(pending.size());
        std::vector<std::function<void()>> jobs;
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i]->needsGuiThread)
                continue;
            SplitWork work = pending[i]->work();
            if (work.parts.empty()) {
                jobs.push_back([&made, i, finish = work.finish] { made[i] = finish(); });
                continue;
            }
            // Whichever part ends last finishes the layer.
            auto partsLeft = std::make_shared<std::atomic<int>>(int(work.parts.size()));
            for (std::function<void()> &part : work.parts) {
                jobs.push_back([&made, i, part, partsLeft, finish = work.finish] {
                    part();
                    if (--*partsLeft == 0)
                        made[i] = finish();
                });
            }
        }
        PoolBatch batch(std::move(jobs));
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i]->needsGuiThread)
                made[i] = pending[i]->make();
        }
        batch.wait();
        for (size_t i = 0; i < pending.size(); ++i)
            insert(pending[i]->key, std::move(made[i]));
    }
};

namespace {

QString layoutKey(const PickerScene &scene, double dpr) {
    return numberText(scene.layout.count) + QLatin1Char('|') + numberText(scene.layout.scale) +
           QLatin1Char('|') + numberText(dpr);
}

QString bubbleKey(const PickerScene::Bubble &bubble, bool active, double s, double dpr) {
    return QStringList{QStringLiteral("bubble"),
                       active ? QStringLiteral("on") : QStringLiteral("off"),
                       bubble.isCopy ? QStringLiteral("copy") : bubble.targetID,
                       bubble.label,
                       bubble.numberLabel.value_or(QString()),
                       QString::number(bubble.icon.cacheKey()),
                       numberText(bubble.size),
                       numberText(s),
                       numberText(dpr)}
        .join(QChar(0x1f));
}

QString centerKey(const CenterReadout &readout, double dpr) {
    return QStringList{QStringLiteral("center"),
                       readout.contentIdentity(),
                       readout.host,
                       QString::number(int(readout.mode)),
                       numberText(readout.size),
                       numberText(readout.scale),
                       numberText(dpr)}
        .join(QChar(0x1f));
}

// A cached layer as one frame draws it.
struct Placement {
    PendingLayer layer;
    double opacity = 1;
    QPointF offset;
    double scale = 1;

    void draw(QPainter &painter, const Layer &image) const {
        painter.save();
        painter.translate(offset);
        painter.scale(scale, scale);
        painter.setOpacity(opacity);
        image.draw(painter, QPointF());
        painter.restore();
    }
};

// A bubble too small on screen for its icon, label or glow to show: a plain round spot of its
// fill. A picker of thousands of slices, shrunk to fit a preview, draws them all at once.
struct Dot {
    QPointF middle;
    double radius = 0;
    QColor color;
};

// Below this diameter in device pixels a bubble is drawn as a dot. (A few pixels wide, its
// cached image is still cheaper to place than a filled shape.)
constexpr double dotDiameter = 1;

// What a frame draws from the caches, in two groups: below the centre circle, and the centre's
// content above it, with the dots between the glows and the bubbles drawn as images. `holds`
// tells which layers are cached already.
struct FramePlan {
    QList<Placement> below;
    QList<Placement> above;
    QList<Dot> dots;
    qsizetype dotsBefore = 0; // the placement in `below` the dots go under

    // Dots of one colour are filled as one path.
    void drawDots(QPainter &painter) const {
        painter.save();
        painter.setPen(Qt::NoPen);
        QPainterPath batch;
        for (qsizetype i = 0; i < dots.size(); ++i) {
            batch.addEllipse(dots[i].middle, dots[i].radius, dots[i].radius);
            if (i + 1 < dots.size() && dots[i + 1].color == dots[i].color)
                continue;
            painter.fillPath(batch, dots[i].color);
            batch.clear();
        }
        painter.restore();
    }

    QList<const PendingLayer *> layers() const {
        QList<const PendingLayer *> all;
        for (const QList<Placement> *group : {&below, &above})
            for (const Placement &placement : *group)
                all.append(&placement.layer);
        return all;
    }
};

// The colour a bubble's look shows as a dot.
QColor dotColor(bool active, double opacity) {
    return withOpacity(active ? CorvelPalette::cyan() : CorvelPalette::panel(),
                       (active ? 0.9 : 0.75) * opacity);
}

// `pixelsPerUnit`: device pixels per unit of the scene's geometry.
FramePlan planFrame(const PickerScene &scene, double dpr, double pixelsPerUnit,
                    const std::function<bool(const QString &)> &holds) {
    FramePlan plan;
    const double s = scene.layout.scale;
    const double opacity = scene.stackOpacity;
    const QString layoutID = layoutKey(scene, dpr);

    plan.below.append(
        {{QStringLiteral("disc|") + layoutID + QLatin1Char('|') + numberText(scene.ring.width),
          [scene, dpr] { return discWork(scene, dpr).runHere(); }, false,
          [scene, dpr] { return discWork(scene, dpr); }},
         opacity});

    for (const PickerScene::Glow &glow : scene.glows) {
        if (glow.opacity <= 0.001)
            continue;
        plan.below.append({{QStringLiteral("glow|%1|").arg(glow.index) + layoutID,
                            [scene, glow, dpr] { return makeGlow(scene, glow, dpr); }},
                           opacity * glow.opacity});
    }

    plan.dotsBefore = plan.below.size();
    for (const PickerScene::Bubble &bubble : scene.bubbles) {
        if (bubble.opacity <= 0.001)
            continue;
        if (bubble.size * bubble.scale * pixelsPerUnit < dotDiameter) {
            for (const bool active : {false, true}) {
                const double shown =
                    opacity * bubble.opacity * (active ? bubble.activeness : 1 - bubble.activeness);
                if (shown > 0.001)
                    plan.dots.append(
                        {bubble.offset, bubble.size * bubble.scale / 2, dotColor(active, shown)});
            }
            continue;
        }
        // Between its two looks a bubble cross-fades from one cached image to the other.
        const double a = bubble.activeness;
        for (const bool active : {false, true}) {
            const double shown = opacity * bubble.opacity * (active ? a : 1 - a);
            const QString key = bubbleKey(bubble, active, s, dpr);
            // While a showing starts, bubbles too faint to see are made on a later frame, so
            // the work of a new picker spreads over the first frames of its animation.
            if (shown <= 0.001 || (shown < faintOpacity && !holds(key)))
                continue;
            plan.below.append({{key,
                                [bubble, active, s, dpr] {
                                    return Layer::centered(makeBubble(bubble, active, s, dpr));
                                },
                                bubble.isCopy},
                               shown,
                               bubble.offset,
                               bubble.scale});
        }
    }

    const PickerScene::Center &middle = scene.center;
    const CenterReadout &readout = middle.readout;
    plan.below.append({{QStringLiteral("center-shadow|") + numberText(readout.size) +
                            QLatin1Char('|') + numberText(dpr),
                        [size = readout.size, s, dpr] {
                            return Layer::centered(makeCenterShadow(size, s, dpr));
                        }},
                       opacity});

    const auto content = [dpr](const CenterReadout &shown) {
        return PendingLayer{centerKey(shown, dpr),
                            [shown, dpr] { return Layer::centered(makeCenterContent(shown, dpr)); },
                            true};
    };
    if (middle.previous && middle.contentOpacity < 1)
        plan.above.append({content(*middle.previous), opacity * (1 - middle.contentOpacity)});
    plan.above.append({content(readout), opacity * middle.contentOpacity});
    return plan;
}

} // namespace

namespace {

// A stand-in bubble with a label and a badge, to load what drawing one needs.
PickerScene::Bubble sampleBubble(const PickerLayout &layout) {
    PickerScene::Bubble bubble;
    bubble.targetID = QStringLiteral("sample");
    bubble.label = QStringLiteral("Browser");
    bubble.numberLabel = QStringLiteral("1");
    bubble.size = layout.itemSize;
    bubble.labelMaxWidth = layout.itemSize + 16 * layout.scale;
    bubble.labelMinimumScale = 0.85;
    return bubble;
}

// Every pool thread loads the fonts it draws text with for itself, and a thread that sat idle
// for a while ends, fonts and all. So the pool keeps its threads, and each draws a sample bubble
// once: the first picker does not pay for that.
void prepareDrawingThreads(const PickerLayout &layout, double dpr) {
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread()))
        return;
    pool->setExpiryTimeout(-1);
    const int threads =
        std::min(drawingThreads, pool->maxThreadCount() - pool->activeThreadCount());
    if (threads <= 0)
        return;
    const PickerScene::Bubble bubble = sampleBubble(layout);
    std::atomic<int> started{0};
    std::counting_semaphore<> finished{0};
    for (int thread = 0; thread < threads; ++thread) {
        pool->start([&] {
            // Each job holds its thread until all have started, so that every thread gets one.
            ++started;
            const QDeadlineTimer patience(500);
            while (started < threads && !patience.hasExpired())
                QThread::msleep(1);
            makeBubble(bubble, false, layout.scale, dpr);
            finished.release();
        });
    }
    for (int thread = 0; thread < threads; ++thread)
        finished.acquire();
}

} // namespace

PickerPainter::PickerPainter() : caches(std::make_unique<Caches>()) {}

PickerPainter::~PickerPainter() = default;

void PickerPainter::paint(QPainter &painter, const PickerScene &scene, QPointF center,
                          double devicePixelRatio) {
    if (scene.stackOpacity <= 0)
        return;
    // QPainter does not scale for ratios below 1: a reduced drawing uses full-size images.
    const double dpr = std::max(devicePixelRatio, 1.0);
    const double pixelsPerUnit =
        std::sqrt(std::abs(painter.deviceTransform().determinant())) * scene.stackScale;
    const FramePlan plan = planFrame(scene, dpr, pixelsPerUnit,
                                     [this](const QString &key) { return caches->holds(key); });
    const QList<const PendingLayer *> wanted = plan.layers();
    caches->makeRoom(wanted);
    caches->makeMissing(wanted);

    painter.save();
    prepared(painter);
    painter.translate(center);
    painter.scale(scene.stackScale, scene.stackScale);
    for (qsizetype i = 0; i < plan.below.size(); ++i) {
        if (i == plan.dotsBefore)
            plan.drawDots(painter);
        plan.below[i].draw(painter, caches->get(plan.below[i].layer));
    }

    const PickerScene::Center &middle = scene.center;
    const CenterReadout &readout = middle.readout;
    const QPointF origin;
    painter.setOpacity(scene.stackOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(CorvelPalette::ink(), 0.95));
    painter.drawEllipse(origin, readout.size / 2, readout.size / 2);
    const QColor restingBorder = withOpacity(CorvelPalette::cyan(), 0.3);
    const QColor hoveredBorder = withOpacity(modeColor(readout.mode), 0.8);
    strokeInside(painter, origin, readout.size / 2,
                 blend(restingBorder, hoveredBorder, middle.hoverAmount),
                 (1 + 0.5 * middle.hoverAmount) * scene.layout.scale);

    for (const Placement &placement : plan.above)
        placement.draw(painter, caches->get(placement.layer));
    painter.restore();
}

qsizetype PickerPainter::cachedImageCount() const {
    return caches->layers.size();
}

void PickerPainter::warmUp(const PickerScene &scene, double devicePixelRatio) {
    const double dpr = std::max(devicePixelRatio, 1.0);
    prepareDrawingThreads(scene.layout, dpr);
    QImage scratch = corvelTextCanvas(QSizeF(scene.panelSide, scene.panelSide), dpr);
    QPainter painter(&scratch);
    PickerScene shown = scene;
    shown.stackOpacity = 1;
    shown.stackScale = 1;
    // Both looks of every bubble and every glow, so no highlight has to draw anything new.
    for (PickerScene::Glow &glow : shown.glows)
        glow.opacity = 1;
    for (PickerScene::Bubble &bubble : shown.bubbles) {
        bubble.opacity = 1;
        bubble.activeness = 0.5;
    }
    paint(painter, shown, QRectF(scratch.rect()).center() / dpr, dpr);
}
