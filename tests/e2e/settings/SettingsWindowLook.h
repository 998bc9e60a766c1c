#pragma once

#include "support/VorlotapProcess.h"

#include <QPoint>
#include <QStringList>

// What a screen reader finds in vorlotap's settings window at this moment, through the
// accessibility bus (see settings_controls.py), as "<role>: <name>" (the role alone where the
// control has no name); empty while the window is not on the bus.
inline QString lookAtSettingsWindow(VorlotapProcess &vorlotap, const QStringList &question) {
    const auto read =
        vorlotap.run(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral(VORLOTAP_SOURCE_DIR
                                                "/tests/e2e/settings/settings_controls.py")} +
                         question);
    return read.exitCode == 0 ? QString::fromUtf8(read.output).trimmed() : QString();
}

// The control at a place of the window, in its own coordinates.
inline QString settingsControlAt(VorlotapProcess &vorlotap, QPoint place) {
    return lookAtSettingsWindow(
        vorlotap, {QStringLiteral("at"), QString::number(place.x()), QString::number(place.y())});
}

// The control with the window's keyboard focus.
inline QString focusedSettingsControl(VorlotapProcess &vorlotap) {
    return lookAtSettingsWindow(vorlotap, {QStringLiteral("focus")});
}
