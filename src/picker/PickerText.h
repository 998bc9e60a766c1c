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

FittedText fitText(const QString &text, const QFont &font, double maxWidth, int maxLines,
                   double minimumScale, Qt::TextElideMode truncation);
