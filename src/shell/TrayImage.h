#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The tray icon. Its symbolic image is installed in the icon theme and handed to the tray by
// name, so that the panel draws it in its own colour, on a dark panel as on a light one; paused,
// the slices fade and a pause sign takes the middle. Where the theme has no such icon (a build
// run before the icons were installed), a drawing of our own stands in: light with a dark rim,
// readable on any panel.
namespace TrayImage {

// "vorlotap-symbolic", or "vorlotap-paused-symbolic".
QString themeName(bool paused);

// The theme's icon by name, else the drawing.
QIcon icon(bool paused);

// Our own drawing, `logicalSize` pixels square at the device pixel ratio.
QImage drawn(bool paused, int logicalSize, double devicePixelRatio = 1);

} // namespace TrayImage
