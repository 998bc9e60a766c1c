#pragma once

#include "model/AppConfig.h"

#include <QStringList>

// The settings that differ between two configurations, named as the settings window names them,
// in the order it shows them: what a message tells the user about changes that were lost.
QStringList changedSettings(const AppConfig &before, const AppConfig &after);
