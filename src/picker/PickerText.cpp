#include "picker/PickerText.h"

#include "theme/CorvelFonts.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>

namespace {

// Text is measured at the resolution it is drawn in (cached images at 96 dpi).
QPaintDevice *measuringDevice() {
    static QImage device = corvelTextCanvas(QSizeF(1, 1), 1);
    return &device;
}

QStringList wrapped(const QString &text, const QFont &font, double maxWidth,
                    QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere) {
    QTextLayout layout(text, font, measuringDevice());
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

double widest(const QStringList &lines, const QFontMetricsF &metrics) {
    double result = 0;
    for (const QString &line : lines)
        result = std::max(result, metrics.horizontalAdvance(line));
    return result;
}

QFont scaled(QFont font, double factor) {
    font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// The longest middle-truncated form ("head…tail") that wraps into `maxLines`.
QStringList truncatedInMiddle(const QString &text, const QFont &font, double maxWidth,
                              int maxLines) {
    int low = 0;
    int high = static_cast<int>(text.size());
    QStringList best = {QStringLiteral("…")};
    while (low <= high) {
        const int kept = (low + high) / 2;
        const int head = (kept + 1) / 2;
        const QString candidate = text.left(head) + QStringLiteral("…") + text.right(kept - head);
        const QStringList lines = wrapped(candidate, font, maxWidth);
        if (lines.size() <= maxLines) {
            best = lines;
            low = kept + 1;
        } else {
            high = kept - 1;
        }
    }
    return best;
}

QStringList truncatedAtTail(const QString &text, const QFont &font, double maxWidth, int maxLines) {
    QStringList lines = wrapped(text, font, maxWidth);
    if (lines.size() <= maxLines)
        return lines;
    // The last line that shows takes the rest of the text, cut at its end.
    const QString rest = lines.mid(maxLines - 1).join(QLatin1Char(' '));
    lines = lines.mid(0, maxLines - 1);
    const QFontMetricsF metrics(font, measuringDevice());
    lines.append(metrics.elidedText(maxLines == 1 ? text : rest, Qt::ElideRight, maxWidth));
    return lines;
}

// The largest size, down to `minimumScale`, at which the text wraps into `maxLines` within the
// width; no lines when there is none.
FittedText shrunkToFit(const QString &text, const QFont &font, double maxWidth, int maxLines,
                       double minimumScale, QTextOption::WrapMode mode) {
    FittedText result;
    constexpr double step = 0.05;
    for (double factor = 1; factor >= minimumScale - 1e-9; factor -= step) {
        result.font = scaled(font, std::max(factor, minimumScale));
        result.lines = wrapped(text, result.font, maxWidth, mode);
        const QFontMetricsF metrics(result.font, measuringDevice());
        if (result.lines.size() <= maxLines && widest(result.lines, metrics) <= maxWidth + 0.01)
            return result;
    }
    result.lines.clear();
    return result;
}

// Never splits a surrogate pair: a cut at `length` moves before a high surrogate left alone.
qsizetype headLength(const QString &text, qsizetype length) {
    return length > 0 && text.at(length - 1).isHighSurrogate() ? length - 1 : length;
}

qsizetype tailStart(const QString &text, qsizetype start) {
    return start < text.size() && text.at(start).isLowSurrogate() ? start + 1 : start;
}

} // namespace

QString elidedToShownLength(const QString &text, Qt::TextElideMode truncation) {
    if (text.size() <= longestShownText)
        return text;
    const QString ellipsis = QStringLiteral("…");
    if (truncation == Qt::ElideMiddle) {
        const qsizetype half = (longestShownText - 1) / 2;
        return text.left(headLength(text, half)) + ellipsis +
               text.mid(tailStart(text, text.size() - half));
    }
    return text.left(headLength(text, longestShownText - 1)) + ellipsis;
}

FittedText fitText(const QString &fullText, const QFont &font, double maxWidth, int maxLines,
                   double minimumScale, Qt::TextElideMode truncation) {
    const QString text = elidedToShownLength(fullText, truncation);
    // A word is split only when no size lets the text wrap between words: "example.org" shrinks
    // onto one line before it becomes "example.or" over "g".
    FittedText result =
        shrunkToFit(text, font, maxWidth, maxLines, minimumScale, QTextOption::WordWrap);
    if (result.lines.isEmpty())
        result = shrunkToFit(text, font, maxWidth, maxLines, minimumScale,
                             QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (result.lines.isEmpty()) {
        result.font = scaled(font, minimumScale);
        result.lines = truncation == Qt::ElideMiddle
                           ? truncatedInMiddle(text, result.font, maxWidth, maxLines)
                           : truncatedAtTail(text, result.font, maxWidth, maxLines);
    }
    const QFontMetricsF metrics(result.font, measuringDevice());
    result.lineHeight = metrics.height();
    result.width = std::min(widest(result.lines, metrics), maxWidth);
    return result;
}
