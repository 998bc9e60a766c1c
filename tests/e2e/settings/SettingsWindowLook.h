#pragma once

#include "support/VorlotapProcess.h"

#include <QStringList>

// One look at vorlotap's settings window through the accessibility bus (see
// settings_controls.py): {"at", X, Y} for the control at that place, {"focus"} for the one with the
// keyboard focus, as "<role>: <name>".
inline QString lookAtSettingsWindow(VorlotapProcess &vorlotap, const QStringList &question) {
    const auto read =
        vorlotap.run(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral(VORLOTAP_SOURCE_DIR
                                                "/tests/e2e/settings/settings_controls.py")} +
                         question);
    return QString::fromUtf8(read.output).trimmed();
}
