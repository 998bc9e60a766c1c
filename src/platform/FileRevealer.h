#pragma once

#include <QString>

// Shows a file selected in the desktop's file manager ("Files"). The real one asks the file
// manager over D-Bus and opens the file's folder when no file manager answers.
class FileRevealer {
public:
    virtual ~FileRevealer() = default;

    virtual void reveal(const QString &filePath) = 0;
};
