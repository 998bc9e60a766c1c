#pragma once

#include <QString>
#include <optional>

class QWidget;

// Asks for an image file to use as a target's icon; none when cancelled.
std::optional<QString> chooseIconFile(QWidget *parent, const QString &message);
