#include "platform/linux/DisplayCheck.h"

#include <QStringList>

#include <xcb/xcb.h>

namespace {

// Qt's platform plugins for this run: QT_QPA_PLATFORM's list ("xcb;offscreen", options after
// ':'), by default xcb.
QStringList requestedPlatforms() {
    QStringList platforms;
    const QStringList entries =
        qEnvironmentVariable("QT_QPA_PLATFORM").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : entries)
        platforms.append(entry.section(QLatin1Char(':'), 0, 0).trimmed());
    if (platforms.isEmpty())
        platforms.append(QStringLiteral("xcb"));
    return platforms;
}

bool x11ServerAnswers() {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace

QString missingDisplay() {
    for (const QString &platform : requestedPlatforms()) {
        if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
            return {};
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || x11ServerAnswers())
        return {};
    const QString display = qEnvironmentVariable("DISPLAY");
    return display.isEmpty()
               ? QStringLiteral("There is no display to show Vorlotap on (DISPLAY is not set)")
               : QStringLiteral("There is no display to show Vorlotap on (%1 does not answer)")
                     .arg(display);
}
