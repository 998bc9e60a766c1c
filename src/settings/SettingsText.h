#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The text styles of the settings and welcome windows.
namespace SettingsText {

constexpr double captionSize = 11;
constexpr double calloutSize = 12.5;

// A label in the theme's rounded face, `size` pixels tall, in one colour. `wraps` lets it take
// as many lines as its width needs.
QLabel *label(const QString &text, double size, QFont::Weight weight, const QColor &color,
              bool wraps = false, QWidget *parent = nullptr);
// A muted caption that wraps.
QLabel *caption(const QString &text, QWidget *parent = nullptr);
// Gives a label the colour `color` for every state.
void setColor(QLabel *label, const QColor &color);

} // namespace SettingsText
