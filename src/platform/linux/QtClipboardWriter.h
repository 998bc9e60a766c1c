#pragma once

#include "platform/ClipboardWriter.h"

// The desktop clipboard (not the primary selection).
class QtClipboardWriter : public ClipboardWriter {
public:
    void writeText(const QString &text) override;
};
