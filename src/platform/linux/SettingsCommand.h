#pragma once

#include <QList>
#include <QStringList>

// A desktop's settings program and the arguments that open one of its pages.
struct SettingsCommand {
    const char *program;
    QStringList arguments;
};

// Starts the first of `commands` whose program is installed; false when none could be started.
bool startFirstInstalled(const QList<SettingsCommand> &commands);
