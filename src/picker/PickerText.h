#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A text fitted into a width and a number of lines: shrunk first (down to a minimum scale of its
// font), then truncated with an ellipsis where it still does not fit.
struct FittedText {
    QFont font;
    QStringList lines;
    double lineHeight = 0;
    double width = 0; // the widest line

    QSizeF size() const { return {width, lineHeight * lines.size()}; }
};

// The picker never shows more than a few dozen characters of a text: this many is far more than
// its widest line holds at its smallest size.
inline constexpr qsizetype longestShownText = 256;

// A text cut to at most longestShownText characters, with an ellipsis at its end or in its
// middle where it is cut, so that whatever measures it next does not pay for its full length.
QString elidedToShownLength(const QString &text, Qt::TextElideMode truncation);

FittedText fitText(const QString &text, const QFont &font, double maxWidth, int maxLines,
                   double minimumScale, Qt::TextElideMode truncation);
