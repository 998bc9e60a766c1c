#pragma once

#include "platform/ClipboardWriter.h"

#include <QStringList>

// Keeps every text written to the clipboard, oldest first.
class RecordingClipboardWriter : public ClipboardWriter {
public:
    QStringList written;

    void writeText(const QString &text) override { written.append(text); }
};
