#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QObject;
class QWidget;

// Opens a dialog asking for an image file to use as a target's icon, modal to `parent`'s
// window, and returns at once. `chosen` receives the file, unless the dialog is cancelled or
// `receiver` is gone by then.
QFileDialog *chooseIconFile(QWidget *parent, const QString &message, const QObject *receiver,
                            std::function<void(const QString &filePath)> chosen);
