#pragma once

#include <QString>
#include <optional>

// Where the picker offers to copy the link.
enum class CopyLinkControl { none, centerButton, wheelSlice };

QString caseName(CopyLinkControl control);
std::optional<CopyLinkControl> copyLinkControlNamed(const QString &name); // exact case names only

// Whether a key press is ⌘C or Ctrl-C.
bool isCopyShortcut(const QString &characters, bool command, bool control);
