#pragma once

#include <QString>

// Puts plain text on the clipboard, replacing whatever it held.
class ClipboardWriter {
public:
    virtual ~ClipboardWriter() = default;

    virtual void writeText(const QString &text) = 0;
};
