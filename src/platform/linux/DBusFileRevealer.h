#pragma once

#include "platform/FileRevealer.h"

#include <QObject>

// org.freedesktop.FileManager1.ShowItems, asked without waiting; when the call fails (no file
// manager offers the interface), the file's folder opens with the default application for folders.
class DBusFileRevealer : public QObject, public FileRevealer {
    Q_OBJECT
public:
    using QObject::QObject;

    void reveal(const QString &filePath) override;
};
