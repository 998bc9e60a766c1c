#pragma once

#include <QFont>
#include <QImage>
#include <QSizeF>

// The theme's type: a rounded sans for most text, a monospaced face for codes and small caps.
enum class CorvelFontDesign { rounded, monospaced };

// A font `pixelSize` device-independent pixels tall on a device of `dpi` logical dots per inch
// (a widget's logicalDpiY(); cached text images are made at 96 dpi, see corvelTextCanvas).
QFont corvelFont(double pixelSize, QFont::Weight weight,
                 CorvelFontDesign design = CorvelFontDesign::rounded, double dpi = 96);

// A transparent image to draw text into, at 96 logical dpi whatever the screen says.
QImage corvelTextCanvas(QSizeF logicalSize, double devicePixelRatio);
// The same image with its pixels not yet cleared, for a caller that clears it in parts.
QImage corvelUnclearedCanvas(QSizeF logicalSize, double devicePixelRatio);

// Letter spacing in pixels (a tracking of 1 adds one pixel between letters).
QFont withTracking(QFont font, double tracking);
